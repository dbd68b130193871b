#pragma once

#include <QPoint>
#include <QString>
#include <QStyledItemDelegate>

#include <functional>
#include <utility>

class tcDeviceLauncher;

// The launch cell of a device table: a push button over the cell, "Launch" when the templates name
// one program for the row's device and "Launch..." when they name several, else the cell's own
// text. A mouse button released on a cell with a program asks for the launch with
// sig_launch_btn; the event still goes on to the view, which selects the row. The templates are
// looked up at each paint and click, so a definition added or removed shows at the next repaint.
class tcLaunchCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // The vendor and product of the device of the row `index` lies in.
    using tfProduct = std::function<std::pair<QString, QString>(const QModelIndex& index)>;

    // `launcher` outlives the delegate.
    tcLaunchCellDelegate(const tcDeviceLauncher& launcher, tfProduct product, QObject* parent);

    // Vendor and product are the display texts of these columns of the row.
    static tfProduct ProductColumns(int vendorColumn, int productColumn);
    // The vendor is `vendor`, the product the display text of that column of the row.
    static tfProduct FixedVendor(const QString& vendor, int productColumn);

    // How many programs the row of `index` offers.
    int ProgramCount(const QModelIndex& index) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

signals:
    // `row` is the view's row, `pos` the release position in the view's viewport.
    void sig_launch_btn(int row, QPoint pos);

private:
    const tcDeviceLauncher& m_launcher;
    const tfProduct m_product;
};
