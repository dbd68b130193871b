#pragma once

#include <QString>

// The program's version, as the splash and the About dialog show it.
struct tcAppVersion
{
    static constexpr int kMajor = 3;
    static constexpr int kMinor = 8;
    static constexpr int kBuild = 26;

    // "3.8.26".
    static QString Text();
};
