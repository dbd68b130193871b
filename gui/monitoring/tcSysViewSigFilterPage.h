#pragma once

#include "gui/widgets/tcPageContext.h"

#include <QDialog>
#include <QItemSelection>
#include <QList>
#include <QString>

class QAbstractItemModel;
class QGroupBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTableView;
class tcSigGrpTreeWidget;
class tcSigIdFilterProxyModel;

// What the System View's signal and stream pages share: the filter by unit and by group and set
// beside the table, the count line ("Showing %1 of %2 signals") and the selection line, the
// details of the current row, and the load on demand. A page fills the first time it is shown and
// whenever it is shown empty; a refresh empties it, and refills it at once only when it is shown,
// so that only the page in view reads the database.
//
// The filters keep their state across refreshes. GUI thread only.
class tcSysViewSigFilterPage : public QDialog
{
    Q_OBJECT

public:
    ~tcSysViewSigFilterPage() override;

    // Empties the rows; when the page is shown, reads them again.
    void Refresh();
    int Direction() const { return m_direction; }
    // 0 (a source signal) for the sources, 1 (a destination signal) for the destinations.
    int DetailsType() const { return m_direction == 1 ? 0 : 1; }

signals:
    void sig_setDetails(int type, int id);

public slots:
    void slot_currentChanged(const QModelIndex& current, const QModelIndex& previous);
    void slot_selectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void slot_groupBox_filterTrells(bool on);
    void slot_filter_trell_clearAll();
    void slot_filter_trell_selectAll();
    void slot_filter_trell_itemChanged(QListWidgetItem* item);
    void slot_groupBox_filterGrps(bool on);
    void slot_filterGroups();
    void slot_filter_group_clearAll();
    void slot_filter_group_selectAll();

protected:
    // The controls of the page's form that the filters use.
    struct tcFilterForm
    {
        QTableView* table = nullptr;
        QLabel* statusCount = nullptr;
        QLabel* statusSelected = nullptr;
        QGroupBox* filterTrells = nullptr;
        QListWidget* trellList = nullptr;
        QPushButton* trellSelectAll = nullptr;
        QPushButton* trellClearAll = nullptr;
        QGroupBox* filterGroups = nullptr;
        tcSigGrpTreeWidget* groupTree = nullptr;
        QPushButton* groupSelectAll = nullptr;
        QPushButton* groupClearAll = nullptr;
    };

    // `noun` names the rows in the count and selection lines ("signals", "streams").
    tcSysViewSigFilterPage(int direction, const QString& noun, const tcPageContext& context,
                           QWidget* parent);

    // After the form is built and the model and proxy exist (the proxy already over the model):
    // the view shows the proxy, the filters are filled and connected, and the count line shows
    // 0 of 0. The page reads nothing yet.
    void Init(const tcFilterForm& form, tcSigIdFilterProxyModel& proxy);

    // Removes every row of the model.
    virtual void Clear() = 0;
    // Reads the rows of the page's direction into the emptied model and sizes the columns.
    virtual void Fill() = 0;

    void showEvent(QShowEvent* event) override;

    const tcPageContext m_context;

private:
    void FillUnitList();
    // The ids of the unticked units, in list order, to the proxy.
    void ApplyExcludedUnits();
    void SetAllUnits(Qt::CheckState state);
    void UpdateCountLine();
    // The details of the current row, -1 when there is none.
    void EmitCurrentDetails();

    int m_direction;
    QString m_noun;
    tcFilterForm m_form;
    tcSigIdFilterProxyModel* m_proxy = nullptr;
};
