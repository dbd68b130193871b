#pragma once

#include "common/core/TextHelpers.h"
#include "common/core/tcDevInfo.h"
#include "gui/discovery/widgets/tcLocatorSelectorTreeWidget.h"
#include "gui/discovery/widgets/tcModelLocator.h"

#include <QAbstractItemModel>
#include <QBrush>
#include <QLabel>
#include <QTableView>
#include <QTimer>
#include <QtTest>

// Builds device records and reads a locator widget as its operator sees it: the rows of its table
// (in the table's order), which of them are red, the status line, and its refresh timer, which
// the tests drive or wait for instead of sleeping. Header only, as the test support library has
// no widgets.
namespace LocatorWidgetProbe {

inline IddTlnxLocator::tcDevInfo Device(const char* macText, const char* vendor,
                                        const char* product, const char* component = "CPU")
{
    IddTlnxLocator::tcDevInfo record;
    uint8_t mac[6];
    ParseMacStr(macText, mac);
    record.SetMac(mac);
    record.SetVendor(vendor);
    record.SetCategory("Audio");
    record.SetProduct(product);
    record.SetComponent(component);
    return record;
}

inline QTableView& Table(const QWidget& widget)
{
    return *widget.findChild<QTableView*>(QStringLiteral("tableView_pingReplies"));
}

inline tcLocatorSelectorTreeWidget& Tree(const QWidget& widget)
{
    return *widget.findChild<tcLocatorSelectorTreeWidget*>(QStringLiteral("treeWidget_selector"));
}

inline QString Status(const QWidget& widget)
{
    return widget.findChild<QLabel*>(QStringLiteral("label_filters"))->text();
}

inline QTimer& RefreshTimer(const QWidget& widget)
{
    return *widget.findChild<QTimer*>(QStringLiteral("refreshTimer"));
}

inline int Rows(const QWidget& widget)
{
    return Table(widget).model()->rowCount();
}

// Each shown row as "MAC" with " red" when it is red, sorted by MAC so that arrival order does
// not count.
inline QStringList RowMarks(const QWidget& widget)
{
    const QAbstractItemModel& model = *Table(widget).model();
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex mac = model.index(row, tcModelLocator::kColMac);
        const bool red = mac.data(Qt::ForegroundRole) == QVariant(QBrush(Qt::red));
        rows << mac.data().toString() + (red ? " red" : "");
    }
    rows.sort();
    return rows;
}

// Shows a top-level widget on the offscreen platform, which warns that it cannot pass size hints.
inline void Show(QWidget& widget)
{
    QTest::ignoreMessage(QtWarningMsg, "This plugin does not support propagateSizeHints()");
    widget.resize(1300, 800);
    widget.show();
}

// The width of the filter pane when it is open: as narrow as its tree lets it be.
inline int NarrowFilterPane(const QWidget& widget)
{
    return widget.findChild<QWidget*>(QStringLiteral("groupBox"))->minimumSizeHint().width();
}

// Runs the refresh timer's rebuild now, as its expiry would.
inline void Settle(const QWidget& widget)
{
    QTimer& timer = RefreshTimer(widget);
    if (timer.isActive()) {
        timer.stop();
        QMetaObject::invokeMethod(&timer, "timeout", Qt::DirectConnection);
    }
}

} // namespace LocatorWidgetProbe
