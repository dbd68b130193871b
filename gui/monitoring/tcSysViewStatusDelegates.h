#pragma once

#include "gui/monitoring/tcStatusDotDelegate.h"

class QTableView;

// The status cells of the System View (column 0 of the Trells, Trell Status and Devices pages): a
// green dot when the cell's value is true, a red one otherwise, on the highlight when the row is
// selected. One painting for all three, the device tabs' dot.
class tcSysViewStatusDelegate : public tcStatusDotDelegate
{
public:
    // `view` is the table the delegate paints for; it is also the delegate's parent.
    explicit tcSysViewStatusDelegate(QTableView& view);

protected:
    QTableView& m_view;
};

class tcTrellStatusViewDelegate : public tcSysViewStatusDelegate
{
public:
    using tcSysViewStatusDelegate::tcSysViewStatusDelegate;
};

class tcTrellStatusStatusViewDelegate : public tcSysViewStatusDelegate
{
public:
    using tcSysViewStatusDelegate::tcSysViewStatusDelegate;
};

// AES67 devices have no status to show: their cells stay blank, not even highlighted. The device
// kind is read from `typeRole` of column `typeColumn` of the row.
class tcDeviceStatusViewDelegate : public tcSysViewStatusDelegate
{
public:
    static constexpr int kAes67Type = 2;

    tcDeviceStatusViewDelegate(QTableView& view, int typeColumn = 1,
                               int typeRole = Qt::UserRole + 2);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    const int m_typeColumn;
    const int m_typeRole;
};
