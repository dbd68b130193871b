#pragma once

#include "gui/widgets/tcK7Page.h"
#include "gui/widgets/tcK7TabDialog.h"
#include "gui/widgets/tcPageContext.h"

#include <QModelIndex>

#include <memory>
#include <vector>

namespace Ui {
class tcSqWireInfoDlgClass;
}
class tcWireInfoTableView;

// The Wire Info page of the Trell tab set: the current unit's source and destination wires, each
// with the signals on it and the details the unit reports for it, in two tables that the operator
// saves as CSV, each alone or both in one file. Clicking a row shows its signal, or the unit for a
// free wire, in the Details pane. A file that cannot be written is reported. GUI thread only.
class tcSqWireInfoDlg : public tcK7TabDialog, public tcK7Page
{
    Q_OBJECT

public:
    explicit tcSqWireInfoDlg(const tcPageContext& context, QWidget* parent = nullptr);
    ~tcSqWireInfoDlg() override;

    // Fills both tables for the hub's current unit.
    void Refresh();

    // tcK7Page.
    void Reload() override { Refresh(); }

signals:
    // For the Details pane: kind 0 a source, 1 a destination, 2 a unit.
    void sig_show_details(int kind, quint32 id);

public slots:
    // The unit's report of its source (destination) wire details has been stored; only the
    // current unit's refills its table.
    void slot_update_wire_info_gui_src(int trellId);
    void slot_update_wire_info_gui_dst(int trellId);
    void slot_tableView_src_clicked(const QModelIndex& index);
    void slot_tableView_dst_clicked(const QModelIndex& index);
    // Any of the three save buttons, told apart by the sender.
    void slot_save();

private:
    void show_row(const tcWireInfoTableView& view, const QModelIndex& index, int kind);
    // Writes the tables to one file, the first with the header line; tells the operator when it
    // could not be written, or was not as it is not a plain file (tcPlainFile).
    void save(const QString& path, const std::vector<const tcWireInfoTableView*>& tables);

    std::unique_ptr<Ui::tcSqWireInfoDlgClass> m_ui;
    const tcPageContext m_context;
};
