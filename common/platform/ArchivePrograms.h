#pragma once

// The folder of the system's "gzip" and "tar", which unpack release archives and pack the log
// files, unless the settings name another.
inline constexpr char kSystemToolFolder[] = "/usr/bin";
