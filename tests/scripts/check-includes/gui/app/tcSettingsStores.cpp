#include <QSettings>

// gui/app builds the settings stores it hands down.
tcSettingsStores::tcSettingsStores(const QString& path)
    : m_global(std::make_unique<QSettings>(path, QSettings::IniFormat))
{}
