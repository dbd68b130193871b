/*
 * Turns a payload's fields into a pop-up menu and reports the field picked. ChooseField gets the
 * choices, PopupChoice shows them through BuildMenu and maps the chosen action back to a choice
 * id, and ChooseField then fetches the text for that id. BuildMenu writes the action pointers into
 * the caller's list, which is how PopupChoice finds the match.
 */
#include "gui/signals/widgets/tcMimeFieldMenu.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace tcMimeFieldMenu {

int ChooseField(const tcMimeQuillfaire& payload, QWidget* parent, const QPoint& position,
                const QList<int>& fields, tcString& text, const QList<tcMimeFieldLabel>& extra)
{
    QList<tcMimeChoice> choices = payload.FieldChoices(fields, extra);
    text = "";
    const int id = PopupChoice(parent, position, choices);
    if (id == -1)
        return -1;
    text = payload.ChoiceText(id, extra);
    return id;
}

int PopupChoice(QWidget* parent, const QPoint& position, QList<tcMimeChoice>& choices)
{
    if (choices.isEmpty())
        return -1;
    if (choices.size() == 1)
        return choices.first().id;
    const std::unique_ptr<QMenu> menu = BuildMenu(parent, choices);
    const QAction* chosen =
        menu->exec(parent != nullptr ? parent->mapToGlobal(position) : position);
    // A dismissed menu gives a null action, which must not match a choice that got no action of
    // its own.
    for (const tcMimeChoice& choice : choices) {
        if (chosen != nullptr && choice.action == chosen)
            return choice.id;
    }
    return -1;
}

std::unique_ptr<QMenu> BuildMenu(QWidget* parent, QList<tcMimeChoice>& choices)
{
    auto menu = std::make_unique<QMenu>(parent);
    for (tcMimeChoice& choice : choices) {
        const QStringList parts = choice.label.split(QLatin1Char('/'));
        if (parts.size() == 1) {
            choice.action = menu->addAction(parts[0]);
        } else if (parts.size() == 2) {
            // Entries with the same title share one submenu: "A/x" and "A/y" both land under A.
            QMenu* sub = FindSubMenu(menu.get(), parts[0]);
            if (sub == nullptr) {
                sub = new QMenu(parts[0], menu.get());
                menu->addMenu(sub);
            }
            choice.action = sub->addAction(parts[1]);
        }
    }
    return menu;
}

QMenu* FindSubMenu(QMenu* menu, const QString& title)
{
    for (QAction* action : menu->actions()) {
        if (action->menu() != nullptr && action->menu()->title() == title)
            return action->menu();
    }
    return nullptr;
}

} // namespace tcMimeFieldMenu
