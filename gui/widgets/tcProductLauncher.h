#pragma once

#include "gui/appbase/tcProductTemplates.h"

#include <QPoint>

#include <functional>

class QAction;
class QMenu;
class QWidget;
class tcIconManager;

// Starts the program of another maker for a device: the one the templates name, or the one the
// operator picks from a menu when several do. The program is started detached, with an argument
// list and never through a shell, so no text of a device becomes a command. GUI thread only.
class tcProductLauncher
{
public:
    // Opens the menu at a screen position; the chosen action, null when none was.
    using tfChoose = std::function<QAction*(QMenu& menu, const QPoint& globalPosition)>;

    // `icons` (null: a menu without icons) outlives the launcher. `choose` empty: the asker runs
    // the menu.
    tcProductLauncher(tcProductTemplates templates, tcLaunchCredentials credentials,
                      const tcIconManager* icons, tfChoose choose = {});

    // `position` is in `parent`'s coordinates. True when the program was started.
    bool launch_product(const tcLaunchRequest& request, QWidget* parent, const QPoint& position);

private:
    // The chosen entry of a menu of the table's labels; false when the operator chose none.
    bool choose_program(const tcProgramTable& table, const tcLaunchRequest& request,
                        QWidget* parent, const QPoint& position, tcProductProgram& chosen);

    tcProductTemplates m_templates;
    tcLaunchCredentials m_credentials;
    const tcIconManager* m_icons;
    tfChoose m_choose;
};
