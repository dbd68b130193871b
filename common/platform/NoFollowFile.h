#pragma once

#include <QFile>
#include <QString>

// Opens a file for writing without following a symbolic link at its name: whoever can write in a
// log folder must not be able to make a program write to a file elsewhere. `mode` is WriteOnly
// with Append or Truncate, optionally Unbuffered; the file is created (0644) when missing.
[[nodiscard]] bool OpenNoFollow(QFile& file, const QString& path, QIODevice::OpenMode mode);
