#pragma once

// The logger's version, shown by the console and written at the top of "console.log".
constexpr int kLoggerVersionMajor = 3;
constexpr int kLoggerVersionMinor = 0;
constexpr int kLoggerVersionBuild = 8;
