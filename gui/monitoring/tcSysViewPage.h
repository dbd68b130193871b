#pragma once

#include "gui/widgets/tcPageContext.h"

#include <QDialog>

class QAbstractItemModel;
class QModelIndex;
class QShowEvent;
class QSortFilterProxyModel;
class tcSysViewTable;

// What every page of the System View shares. A page is a dialog made from its form, showing one
// tcSysViewTable of its model through its sort/filter proxy; it fills from the units and the
// database, refreshes and saves on the frame's buttons, and tells the frame which item its
// current row stands for (sig_setDetails), so that the details pane describes it.
//
// A page derives from this class, builds its form, creates its model and proxy as its children
// and hands them to SetupTable; it then fills by calling Refresh when it fills at once. A page
// that loads on demand stays empty until it is first shown (or shown again after a refresh that
// found it hidden), so that only the page in front queries the database.
//
// Everything runs on the GUI thread; the pages hold snapshots taken when they fill.
class tcSysViewPage : public QDialog
{
    Q_OBJECT

public:
    // How a page describes its rows to the details pane: the kind of item (tcDetailsHtml's
    // kinds; -1: the page never describes a row) and the model role and column of the item's id.
    struct tcDetails
    {
        int type = -1;
        int idRole = Qt::UserRole + 1;
        int idColumn = 0;
    };

    tcSysViewTable& Table() const { return *m_table; }
    bool LoadsOnDemand() const { return m_onDemand; }
    const tcDetails& Details() const { return m_details; }

    // Empties the rows and fills them again, unless the page loads on demand and is not the one
    // in front: then it stays empty until it is shown.
    void Refresh();
    // The table's Save All.
    void Save();
    // Whether the page is the tab in front (a page outside a tab widget always is).
    bool IsShownTab() const;

signals:
    void sig_setDetails(int type, int id);

public slots:
    // Tells the details pane about the new current row; -1 when there is none.
    void slot_currentChanged(const QModelIndex& current, const QModelIndex& previous);

protected:
    tcSysViewPage(const tcPageContext& context, QWidget* parent);

    // After the form is built: the view shows `proxy` of `model` with the settings every page
    // shares (several whole rows selectable, no editing, sorting by a header click with no sort
    // column yet, centred header texts, no row numbers, rows of the program's table height),
    // the table gets its key and the data folder, and a change of the current row reaches
    // slot_currentChanged. `onDemand`: the page fills when first shown.
    void SetupTable(tcSysViewTable& table, QAbstractItemModel& model, QSortFilterProxyModel& proxy,
                    const QString& key, const tcDetails& details, bool onDemand = false);

    // Removes every row of the model.
    virtual void Clear() = 0;
    // Appends the rows of the page; the base class fits the columns afterwards.
    virtual void Fill() = 0;
    // After each fill and after the columns were fitted (count lines, timings).
    virtual void AfterFill() {}

    // An on-demand page fills when it is shown empty, then tells the details pane about its
    // current row.
    void showEvent(QShowEvent* event) override;

    // The id of the current row for the details pane; -1 when there is none.
    int CurrentDetailsId() const;
    void EmitCurrentDetails();

    const tcPageContext m_context;

private:
    tcSysViewTable* m_table = nullptr;
    QAbstractItemModel* m_model = nullptr;
    QSortFilterProxyModel* m_proxy = nullptr;
    tcDetails m_details;
    bool m_onDemand = false;
};
