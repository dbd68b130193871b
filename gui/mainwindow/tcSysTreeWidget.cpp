/*
 * Starts at most one drag per left-button press: the press arms the tree and notes the position, a
 * move far enough runs the drag, and the move or the release disarms it.
 */
#include "gui/mainwindow/tcSysTreeWidget.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>

tcSysTreeWidget::tcSysTreeWidget(QWidget* parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("tcSysTreeWidget"));
}

void tcSysTreeWidget::mousePressEvent(QMouseEvent* event)
{
    if (!m_armed && event->button() == Qt::LeftButton) {
        m_armed = true;
        m_pressPosition = event->pos();
    }
    QTreeWidget::mousePressEvent(event);
}

void tcSysTreeWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_armed = false;
    QTreeWidget::mouseReleaseEvent(event);
}

void tcSysTreeWidget::mouseMoveEvent(QMouseEvent* event)
{
    // The distance is the sum of both axes: with a start distance of 10, a move of 6 across and 4
    // down is enough.
    if ((event->buttons() & Qt::LeftButton) != 0 &&
        (event->pos() - m_pressPosition).manhattanLength() >= QApplication::startDragDistance() &&
        !selectedItems().isEmpty() && m_armed) {
        // Without a payload the tree is disarmed as well, so it is asked for once per press.
        if (QMimeData* mime = m_payload ? m_payload() : nullptr)
            RunDrag(mime);
        m_armed = false;
    }
    QTreeWidget::mouseMoveEvent(event);
}

void tcSysTreeWidget::RunDrag(QMimeData* mime)
{
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->exec(Qt::MoveAction);
}
