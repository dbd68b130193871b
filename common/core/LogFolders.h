#pragma once

// The logger's folders inside its log folder. The desktop program reads the system log files
// there too (to pack them), and file systems that tell case apart need the same spelling on both
// sides.
inline constexpr const char* kSystemLogFolder = "System";
inline constexpr const char* kLioLogFolder = "Lio";
