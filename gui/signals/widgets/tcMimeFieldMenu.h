#pragma once

#include "gui/signals/tcMimeQuillfaire.h"

#include <QList>
#include <QPoint>

#include <memory>

class QMenu;
class QWidget;

// The pop-up menu through which the operator picks one field of a payload, for instance the text
// of a signal to copy. GUI thread only.
namespace tcMimeFieldMenu {

// Lets the operator pick one of the payload's present fields among `fields` and `extra`; the id
// of the choice and its text in `text`, or -1 and the empty text. A single choice is taken
// without a menu.
int ChooseField(const tcMimeQuillfaire& payload, QWidget* parent, const QPoint& position,
                const QList<int>& fields, tcString& text, const QList<tcMimeFieldLabel>& extra);

// The id of the choice the operator took, or -1; no menu for no choice, and the single choice
// without one.
int PopupChoice(QWidget* parent, const QPoint& position, QList<tcMimeChoice>& choices);

// The menu PopupChoice shows: a label "title/entry" puts its entry in the submenu of that title,
// a label of three or more parts adds nothing. Each choice keeps its action.
std::unique_ptr<QMenu> BuildMenu(QWidget* parent, QList<tcMimeChoice>& choices);

// The submenu of `menu` with that title, or null.
QMenu* FindSubMenu(QMenu* menu, const QString& title);

} // namespace tcMimeFieldMenu
