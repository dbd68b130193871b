#include "common/platform/SettingsFiles.h"

#include <QFileInfo>

namespace {

// The folder under which the native settings of `scope` live. QSettings names its files only once
// built, and building reads them, so it is asked about an organisation that keeps none.
QString ScopeFolder(QSettings::Scope scope)
{
    const QSettings probe(scope, QStringLiteral("k7-settings-probe"), QStringLiteral("none"));
    return QFileInfo(QFileInfo(probe.fileName()).path()).path();
}

void AddScopeFiles(QStringList& files, QSettings::Scope scope, const QString& organisation,
                   const QString& application)
{
    const QString folder = ScopeFolder(scope) + QLatin1Char('/');
    files << folder + organisation + QLatin1Char('/') + application + QStringLiteral(".conf")
          << folder + organisation + QStringLiteral(".conf");
}

} // namespace

bool IsReadableSettingsFile(const QString& path)
{
    const QFileInfo info(path);
    return !info.exists() || info.isFile();
}

QStringList ScopeSettingsFiles(QSettings::Scope scope, const QString& organisation,
                               const QString& application)
{
    QStringList files;
    if (scope == QSettings::UserScope)
        AddScopeFiles(files, QSettings::UserScope, organisation, application);
    AddScopeFiles(files, QSettings::SystemScope, organisation, application);
    return files;
}

QString UnreadableScopeSettingsFile(QSettings::Scope scope, const QString& organisation,
                                    const QString& application)
{
    for (const QString& file : ScopeSettingsFiles(scope, organisation, application)) {
        if (!IsReadableSettingsFile(file))
            return file;
    }
    return QString();
}
