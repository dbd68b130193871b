#pragma once

#include "gui/widgets/tcPrefManager.h"

#include <QSettings>
#include <QTemporaryDir>

#include <memory>

// The operator's preferences over a settings file in a temporary folder, for the tests of pages
// that read them through the test application.
class tcTestPrefs
{
public:
    tcTestPrefs()
        : m_store(m_dir.path() + "/K7.conf", QSettings::IniFormat), m_prefs(m_store, Places())
    {}

    tcPrefManager& Prefs() { return m_prefs; }
    // The temporary folder that holds the settings file and the data folder.
    QString Folder() const { return m_dir.path(); }
    // What the preferences wrote.
    QSettings& Store() { return m_store; }
    // The preferences as the next start reads them from what these wrote.
    std::unique_ptr<tcPrefManager> ReadAgain()
    {
        return std::make_unique<tcPrefManager>(m_store, Places());
    }

private:
    tcPrefPlaces Places() const { return {m_dir.path() + "/data", m_dir.path() + "/updates", {}}; }

    QTemporaryDir m_dir;
    QSettings m_store;
    tcPrefManager m_prefs;
};
