/*
 * Links a table row's texts to the programs that the template folder names for its vendor and
 * product. Two template readers are built on the same folder, one for counting and one handed to
 * the launcher, so both work from the same place.
 */
#include "gui/monitoring/tcDeviceLauncher.h"

#include "gui/widgets/tcPageContext.h"

#include <utility>

tcLaunchRequest tcProductLaunchInfo::Request() const
{
    // Filled by position, in an order that differs from the struct's own: product comes before
    // vendor here.
    return {{name, address, product, vendor, port, deviceId, extra}};
}

tcDeviceLauncher::tcDeviceLauncher(const QString& folder, tcLaunchCredentials credentials,
                                   const tcIconManager* icons)
    : m_templates(folder), m_launcher(tcProductTemplates(folder), std::move(credentials), icons)
{}

tcDeviceLauncher::tcDeviceLauncher(const tcPageContext& context)
    : tcDeviceLauncher(tcProductTemplates::DefaultFolder(), context.launchCredentials,
                       context.icons)
{}

int tcDeviceLauncher::ProgramCount(const QString& vendor, const QString& product) const
{
    return m_templates.ProgramCount(vendor, product);
}

bool tcDeviceLauncher::Launch(const tcProductLaunchInfo& info, QWidget* parent,
                              const QPoint& position)
{
    return m_launcher.launch_product(info.Request(), parent, position);
}
