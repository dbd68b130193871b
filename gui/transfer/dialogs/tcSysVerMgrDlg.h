#pragma once

#include "gui/widgets/tcK7Page.h"
#include "gui/widgets/tcK7TabDialog.h"
#include "gui/widgets/tcPageContext.h"

#include <QList>
#include <QMap>
#include <QString>

#include <memory>

class QTableWidget;
class QTableWidgetItem;
class tcSquare;

namespace Ui {
class tcSysVerMgrDlgClass;
}

// The Version Manager page of the System tab set: the known units in three tables (those that can
// be updated, dual-processor units whose spare processor is not on, and the types that never take
// a release), kept current as units report their configuration; a clicked unit shows in the
// Details pane. The engineer ticks units and runs a release installation from "Update...".
//
// Units are read through the context's face of the hub; the installation hands its plan to the
// update dialog over the context's hub. Every box and dialog goes through the asker. Built once by
// the page factory; GUI thread only.
class tcSysVerMgrDlg : public tcK7TabDialog, public tcK7Page
{
    Q_OBJECT

public:
    explicit tcSysVerMgrDlg(const tcPageContext& context, QWidget* parent = nullptr);
    ~tcSysVerMgrDlg() override;

    // tcK7Page: the window reloads the page each time it becomes the shown one.
    void Reload() override { RefreshTrells(); }

    // Refills the three tables from the hub's units; every row comes unticked.
    void RefreshTrells();
    // Appends a row for the unit to `table`; only the updatable units' table has check boxes.
    void AddTrellRow(QTableWidget& table, const tcSquare& square);

    // Where the system's gzip and tar are taken from; the application's setting by default.
    QString ToolFolder() const { return m_toolFolder; }

signals:
    // Reboots a unit; the page always asks for both processors (0).
    void sig_send_tcp_reboot(int trellId, int which);
    // A unit's row was clicked: the window shows it in the Details pane (kind 2, a unit).
    void sig_show_details(int kind, quint32 id);

public slots:
    // A unit reported its configuration: its row in the table it now belongs to is updated in
    // place, or added. Group boxes keep their size and visibility until the next refresh.
    void slot_square_configured(int trellId);
    void slot_pushButtonSelectAll();
    void slot_pushButtonClearAll();
    void slot_tableWidget_trells_itemClicked(QTableWidgetItem* item);
    void slot_tableWidget_unavail_cpuNotOn_itemClicked(QTableWidgetItem* item);
    void slot_tableWidget_unavail_itemClicked(QTableWidgetItem* item);

private:
    // The table that lists the unit now.
    QTableWidget& TableOf(const tcSquare& square) const;
    // Shows the unit of the table's current row in the Details pane.
    void ShowCurrentDetails(const QTableWidget& table);
    void SetAllTicked(bool ticked);
    // A "not available" table shows at most five rows without scrolling; an empty one hides its
    // group box.
    void FitUnavailable(QTableWidget& table);

    std::unique_ptr<Ui::tcSysVerMgrDlgClass> m_ui;
    const tcPageContext m_context;
    QString m_toolFolder;
};
