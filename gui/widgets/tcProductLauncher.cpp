/*
 * Turns a launch request into at most one detached process. launch_product loads the programs the
 * templates offer for the vendor and product, leaves the choice to choose_program when there are
 * several, builds the arguments and checks the path before starting. A missing template and an
 * unusable program file are told to the operator in a box; a menu closed without a choice ends the
 * launch silently. All of these return false.
 */
#include "gui/widgets/tcProductLauncher.h"

#include "gui/appbase/LogCategories.h"
#include "gui/widgets/tcAsker.h"
#include "gui/widgets/tcIconManager.h"

#include <QFileInfo>
#include <QMenu>
#include <QProcess>
#include <QWidget>

#include <utility>

namespace {

const QString kLaunchTitle = QStringLiteral("Launch Product");

} // namespace

tcProductLauncher::tcProductLauncher(tcProductTemplates templates, tcLaunchCredentials credentials,
                                     const tcIconManager* icons, tfChoose choose)
    : m_templates(std::move(templates)), m_credentials(std::move(credentials)), m_icons(icons),
      m_choose(std::move(choose))
{
    // Calling an empty std::function throws, so the default goes in here and choose_program can
    // call m_choose without a test.
    if (!m_choose)
        m_choose = [](QMenu& menu, const QPoint& at) { return Asker().Menu(menu, at); };
}

bool tcProductLauncher::choose_program(const tcProgramTable& table, const tcLaunchRequest& request,
                                       QWidget* parent, const QPoint& position,
                                       tcProductProgram& chosen)
{
    QMenu menu(parent);
    // Points into the table, which must stay unchanged while the menu is open. Each action carries
    // its index in this list, so the choice does not depend on the label's text.
    std::vector<const tcProductProgram*> programs;
    for (const auto& [label, program] : table) {
        QAction* action = menu.addAction(label);
        action->setData(int(programs.size()));
        programs.push_back(&program);
        if (m_icons == nullptr)
            continue;
        action->setIcon(request.vendor().contains(QLatin1String("Surface"))
                            ? m_icons->GetSurfaceIcon(request.product(), true, 0)
                            : m_icons->GetProductIcon(request.vendor(), request.product(), true));
    }
    const QPoint at = parent != nullptr ? parent->mapToGlobal(position) : position;
    const QAction* action = m_choose(menu, at);
    if (action == nullptr)
        return false;
    // The action belongs to the local menu, so the entry is looked up and copied out before the
    // menu is destroyed on return.
    chosen = *programs[size_t(action->data().toInt())];
    return true;
}

bool tcProductLauncher::launch_product(const tcLaunchRequest& request, QWidget* parent,
                                       const QPoint& position)
{
    const tcProgramTable table = m_templates.Load(request.vendor(), request.product());
    if (table.empty()) {
        static_cast<void>(
            Asker().Box(tcAsker::teBox::Information, parent, kLaunchTitle,
                        QStringLiteral("Unable to find a compatible program to launch\n%1 - %2")
                            .arg(request.vendor(), request.product())));
        return false;
    }
    // Final when the table has one entry; with more it only gives choose_program something to
    // overwrite.
    tcProductProgram program = table.begin()->second;
    if (table.size() > 1 && !choose_program(table, request, parent, position, program))
        return false;

    const QStringList arguments =
        tcProductTemplates::Arguments(program.argTemplate, request, m_credentials);
    const QFileInfo info(program.path);
    const QString folder = info.absolutePath();
    qCDebug(lcApp).noquote() << "Launching:" << program.path;
    qCDebug(lcApp).noquote() << "  working dir:" << folder;
    // The last two are the launch credentials, which stay out of the debug output.
    const int shown = int(arguments.size()) - 2;
    // With five arguments `shown` is 3, so the first three are printed and the last two masked.
    // With two or fewer, all are masked.
    for (int i = 0; i < arguments.size(); ++i)
        qCDebug(lcApp).noquote() << QStringLiteral("  argument %1 { %2 }")
                                        .arg(i + 1)
                                        .arg(i < shown ? arguments[i] : QStringLiteral("****"));

    if (program.path.isEmpty() || !info.isFile() || !tcProductTemplates::IsSafe(program.path)) {
        static_cast<void>(
            Asker().Box(tcAsker::teBox::Information, parent, kLaunchTitle,
                        QStringLiteral("Unable to find program to launch\n%1 - %2")
                                .arg(request.vendor(), request.product()) +
                            QStringLiteral("\n\n%1 does not exist.").arg(program.path)));
        return false;
    }
    // The child starts in another folder, so it gets the absolute path. True means only that it
    // started; nothing waits for its exit.
    return QProcess::startDetached(info.absoluteFilePath(), arguments, folder);
}
