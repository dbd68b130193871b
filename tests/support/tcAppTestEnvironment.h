#pragma once

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>

// A private world for the application tests: the home, the user's and the machine's settings
// folders, the common application-data folder, the temporary folder and the working folder (where
// a run with "-data" keeps "global.ini") all inside one temporary folder. Set up in initTestCase,
// before the first settings store is opened, since Qt takes the settings folders once per process;
// programs the test starts inherit them.
class tcAppTestEnvironment
{
public:
    tcAppTestEnvironment()
    {
        for (const char* folder : {"home", "config", "xdg", "common", "tmp", "work", "data"})
            QDir(m_root.path()).mkpath(QLatin1String(folder));
        Set("HOME", "home");
        Set("XDG_CONFIG_HOME", "config");
        Set("XDG_CONFIG_DIRS", "xdg");
        Set("K7_COMMON_APPDATA", "common");
        Set("TMPDIR", "tmp");
        Set("XDG_RUNTIME_DIR", "tmp");
        QDir::setCurrent(Path("work"));
    }

    bool IsValid() const { return m_root.isValid(); }
    QString Path(const char* folder) const { return m_root.path() + "/" + QLatin1String(folder); }

    // The settings folders of the user ("config") and of the machine ("xdg") emptied, and the
    // shared folders too, for a test that starts from nothing.
    void Clear()
    {
        for (const char* folder : {"config", "xdg", "common", "work", "data"}) {
            QDir dir(Path(folder));
            dir.removeRecursively();
            QDir(m_root.path()).mkpath(QLatin1String(folder));
        }
        QDir::setCurrent(Path("work"));
    }

private:
    void Set(const char* name, const char* folder) { qputenv(name, Path(folder).toLocal8Bit()); }

    QTemporaryDir m_root;
};
