#pragma once

#include "gui/appbase/tcProductTemplates.h"

#include <QDateTime>
#include <QString>

#include <optional>

// The template folder's definitions in memory for the launch cells, which look them up for every
// cell they paint: reading 50 files for each cell costs several times a frame. The folder is read
// again when it changed since (a file added, removed or renamed, or the folder's permissions
// changed), so a definition added or removed shows at the next repaint. A change so close to the
// last reading that the file system's clock may not tell them apart keeps the folder read at each
// look-up until that moment has passed. A file edited in place leaves the folder as it was and is
// seen at its next change; the launch itself reads the folder afresh (tcProductLauncher), so a
// stale definition can only draw a button whose click then says why nothing starts.
// GUI thread only.
class tcProductTemplateCache
{
public:
    explicit tcProductTemplateCache(const QString& folder);

    // How many programs the definitions name for the device.
    int ProgramCount(const QString& vendor, const QString& product) const;
    // How many times the folder was read so far.
    int Readings() const { return m_readings; }

private:
    struct tcStamp
    {
        bool exists = false;
        QDateTime modified;
        QDateTime changed;

        bool operator==(const tcStamp& other) const
        {
            return exists == other.exists && modified == other.modified && changed == other.changed;
        }
    };

    tcStamp StampNow() const;
    // Reads the folder unless it is known unchanged since the last reading.
    void Refresh() const;

    const tcProductTemplates m_templates;
    mutable tcProductEntries m_entries;
    mutable std::optional<tcStamp> m_stamp;
    mutable QDateTime m_readAt;
    mutable int m_readings = 0;
};
