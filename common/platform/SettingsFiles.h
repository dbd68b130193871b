#pragma once

#include <QSettings>
#include <QString>
#include <QStringList>

// Settings are read only from files that cannot block the reader. QSettings opens its files as
// soon as it is built, and opening a FIFO waits for a writer for good, so the files are looked at
// first.

// Whether the settings file at `path` may be read: it is missing (QSettings then reads nothing) or
// a regular file, also behind a symbolic link. A FIFO, a device or a folder may not.
[[nodiscard]] bool IsReadableSettingsFile(const QString& path);

// The files a QSettings(scope, organisation, application) in the native format reads: for the
// system scope the application's file, then the organisation's; the user scope reads its own two
// before those of the system.
[[nodiscard]] QStringList ScopeSettingsFiles(QSettings::Scope scope, const QString& organisation,
                                             const QString& application);

// The first of the files of ScopeSettingsFiles that may not be read; empty when every one may.
[[nodiscard]] QString UnreadableScopeSettingsFile(QSettings::Scope scope,
                                                  const QString& organisation,
                                                  const QString& application);
