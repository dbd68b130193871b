/*
 * Draws a push button over cells whose row offers a program and turns a mouse release there into a
 * signal. Painting and clicking both ask ProgramCount(), so they use the same test for which cells
 * are live. It gets the vendor and product from the function given at construction and passes them
 * to the launcher. The two factories build that function for tables with and without a vendor
 * column.
 */
#include "gui/monitoring/tcLaunchCellDelegate.h"

#include "gui/monitoring/tcDeviceLauncher.h"
#include "gui/monitoring/tcStatusDotDelegate.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QWidget>

tcLaunchCellDelegate::tcLaunchCellDelegate(const tcDeviceLauncher& launcher, tfProduct product,
                                           QObject* parent)
    : QStyledItemDelegate(parent), m_launcher(launcher), m_product(std::move(product))
{}

tcLaunchCellDelegate::tfProduct tcLaunchCellDelegate::ProductColumns(int vendorColumn,
                                                                     int productColumn)
{
    // The column numbers are captured by value because the function outlives this call. They count
    // in the model that the painted index belongs to.
    return [vendorColumn, productColumn](const QModelIndex& index) {
        return std::make_pair(index.siblingAtColumn(vendorColumn).data().toString(),
                              index.siblingAtColumn(productColumn).data().toString());
    };
}

tcLaunchCellDelegate::tfProduct tcLaunchCellDelegate::FixedVendor(const QString& vendor,
                                                                  int productColumn)
{
    return [vendor, productColumn](const QModelIndex& index) {
        return std::make_pair(vendor, index.siblingAtColumn(productColumn).data().toString());
    };
}

int tcLaunchCellDelegate::ProgramCount(const QModelIndex& index) const
{
    const auto [vendor, product] = m_product(index);
    return m_launcher.ProgramCount(vendor, product);
}

void tcLaunchCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const
{
    const int programs = ProgramCount(index);
    if (programs == 0) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // Painted first, so that the button lies on top of the cell's background.
    PaintSelectedCell(*painter, option);
    QStyleOptionButton button;
    button.rect = option.rect;
    button.text = programs == 1 ? QStringLiteral("Launch") : QStringLiteral("Launch...");
    button.state = QStyle::State_Enabled;
    // The option may carry no widget; the application's style then draws the button.
    const QStyle* style = option.widget != nullptr ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_PushButton, &button, painter, option.widget);
}

bool tcLaunchCellDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                       const QStyleOptionViewItem& option, const QModelIndex& index)
{
    static_cast<void>(model);
    static_cast<void>(option);
    // The type test comes first: it spares other events the template lookup and makes the cast to
    // QMouseEvent valid.
    if (event->type() == QEvent::MouseButtonRelease && ProgramCount(index) > 0)
        emit sig_launch_btn(index.row(), static_cast<QMouseEvent*>(event)->pos());
    return false;
}
