/*
 * Paints the status dots of the System View's tables and leaves the cell unpainted for one kind of
 * device.
 */
#include "gui/monitoring/tcSysViewStatusDelegates.h"

#include <QTableView>

tcSysViewStatusDelegate::tcSysViewStatusDelegate(QTableView& view)
    : tcStatusDotDelegate(&tcStatusDotDelegate::OnlineColour, &view), m_view(view)
{}

tcDeviceStatusViewDelegate::tcDeviceStatusViewDelegate(QTableView& view, int typeColumn,
                                                       int typeRole)
    : tcSysViewStatusDelegate(view), m_typeColumn(typeColumn), m_typeRole(typeRole)
{}

void tcDeviceStatusViewDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const
{
    // The kind is looked up in the row being painted, so it follows the row when sorted; a missing
    // value reads as 0 and gets the dot.
    if (index.siblingAtColumn(m_typeColumn).data(m_typeRole).toInt() == kAes67Type)
        return;
    tcSysViewStatusDelegate::paint(painter, option, index);
}
