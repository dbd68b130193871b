#pragma once

#include "gui/appbase/tcProductTemplates.h"
#include "gui/widgets/tcProductLauncher.h"

#include <QPoint>
#include <QString>

class QWidget;
class tcIconManager;
struct tcPageContext;

// What a device table hands the launcher for one row: the texts of the device, each as the table
// shows it (empty where the table has none).
struct tcProductLaunchInfo
{
    QString address;
    QString port;
    QString deviceId;
    QString name;
    QString vendor;
    QString product;
    QString extra;

    // The placeholders of a template filled from these texts.
    tcLaunchRequest Request() const;
};

// The programs of other makers a device table offers, looked up by vendor and product in the
// template folder, and their start. One per page, shared by its launch cells and its launch slot.
// GUI thread only.
class tcDeviceLauncher
{
public:
    // `icons` (null: a menu without icons) outlives the launcher.
    tcDeviceLauncher(const QString& folder, tcLaunchCredentials credentials,
                     const tcIconManager* icons);
    // The program's template folder, credentials and icons.
    explicit tcDeviceLauncher(const tcPageContext& context);

    // How many programs the templates name for the device; 0 when none does.
    int ProgramCount(const QString& vendor, const QString& product) const;
    // Starts the device's program, or the one the operator picks from a menu at `position` (in
    // `parent`'s coordinates) when several are named; the asker tells why when none can start.
    bool Launch(const tcProductLaunchInfo& info, QWidget* parent, const QPoint& position);

private:
    tcProductTemplates m_templates;
    tcProductLauncher m_launcher;
};
