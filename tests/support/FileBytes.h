#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QString>

#include <sys/stat.h>

#include <cstdint>
#include <vector>

// Files as the tests compare them: whole, byte for byte, by digest and by permission bits.

// Empty when the file cannot be read.
inline std::vector<uint8_t> ReadBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// Every file of a folder, in name order, one after the other: a log folder whose day changes
// during a run reads whole. Files that cannot be read add nothing.
inline QByteArray ReadFolderFiles(const QString& folder)
{
    QByteArray all;
    for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name)) {
        QFile file(folder + QLatin1Char('/') + name);
        if (file.open(QIODevice::ReadOnly))
            all += file.readAll();
    }
    return all;
}

// The file made or emptied, then all of `bytes` written.
[[nodiscard]] inline bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

[[nodiscard]] inline bool WriteBytes(const QString& path, const std::vector<uint8_t>& bytes)
{
    return WriteBytes(path,
                      QByteArray(reinterpret_cast<const char*>(bytes.data()), int(bytes.size())));
}

// The permission bits, or -1 when there is no such file.
inline int Mode(const QString& path)
{
    struct stat info = {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}

inline QByteArray Sha256(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

inline QByteArray Sha256(const std::vector<uint8_t>& bytes)
{
    return Sha256(QByteArray(reinterpret_cast<const char*>(bytes.data()), int(bytes.size())));
}
