#include "gui/widgets/tcSideBySideColumns.h"

#include <QBoxLayout>
#include <QEvent>
#include <QScrollArea>

tcSideBySideColumns::tcSideBySideColumns(QScrollArea& area, QBoxLayout& columns, QLayout& left,
                                         QLayout& right)
    : QObject(&area), m_area(area), m_columns(columns), m_left(left), m_right(right)
{
    m_area.viewport()->installEventFilter(this);
    m_area.widget()->installEventFilter(this);
}

void tcSideBySideColumns::Arrange()
{
    const int needed = m_left.sizeHint().width() + m_columns.spacing() + m_right.sizeHint().width();
    const QBoxLayout::Direction direction =
        m_area.viewport()->width() >= needed ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (direction == m_columns.direction())
        return;
    m_columns.setDirection(direction);
    // At once, so that the groups stand where they will be drawn before the next event.
    if (QLayout* contents = m_area.widget()->layout())
        contents->activate();
}

bool tcSideBySideColumns::eventFilter(QObject* watched, QEvent* event)
{
    // The contents' layout has run before its filters see the request: the columns' wishes are
    // those of the polished widgets, which the first show changes.
    if ((watched == m_area.viewport() && event->type() == QEvent::Resize) ||
        (watched == m_area.widget() && event->type() == QEvent::LayoutRequest))
        Arrange();
    return QObject::eventFilter(watched, event);
}
