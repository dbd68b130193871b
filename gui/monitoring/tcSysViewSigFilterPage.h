#pragma once

#include "gui/monitoring/tcSysViewPage.h"

#include <QElapsedTimer>
#include <QItemSelection>
#include <QString>

class QGroupBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class tcSigGrpTreeWidget;
class tcSigIdFilterProxyModel;

// What the System View's signal and stream pages share beyond every page's base: the filter by
// unit and by group and set beside the table, the count line ("Showing %1 of %2 signals") and the
// selection line. The pages load on demand (tcSysViewPage); the filters keep their state across
// refreshes, and a unit that leaves the hub stays in the unit list. GUI thread only.
class tcSysViewSigFilterPage : public tcSysViewPage
{
    Q_OBJECT

public:
    int Direction() const { return m_direction; }

public slots:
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
    // The controls of the page's form beside its table.
    struct tcFilterForm
    {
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

        // The controls of a form that names them as the signal and stream pages' forms do.
        template <class Form>
        static tcFilterForm Of(const Form& ui)
        {
            return {ui.label_statusCount,
                    ui.label_statusSelected,
                    ui.groupBox_filterTrells,
                    ui.listWidget_filterTrells,
                    ui.pushButton_filterTrellsSelectAll,
                    ui.pushButton_filterTrellsClearAll,
                    ui.groupBox_filterGrps,
                    ui.treeWidget_filterGroups,
                    ui.pushButton_filterGrpSelectAll,
                    ui.pushButton_filterGrpClearAll};
        }
    };

    // Direction 1 lists sources, 0 destinations; `noun` names the rows in the count and selection
    // lines and the refresh's debug line ("signals", "streams").
    tcSysViewSigFilterPage(int direction, const QString& noun, const tcPageContext& context,
                           QWidget* parent);

    // After the form is built: the table shows `proxy` of `model` on demand, described to the
    // details pane by the signal id (UserRole) of `idColumn`, sorted by column 0; the filters are
    // filled and connected, and the count line shows 0 of 0. Reads nothing.
    void SetupFilteredTable(tcSysViewTable& table, QAbstractItemModel& model,
                            tcSigIdFilterProxyModel& proxy, const QString& key, int idColumn,
                            const tcFilterForm& form);

    // Empties the model of the page.
    virtual void ClearRows() = 0;
    // Reads the rows of the direction into the emptied model.
    virtual void FillRows() = 0;

private:
    void Clear() final;
    void Fill() final;
    void AfterFill() final;

    void FillUnitList();
    // The ids of the unticked units, in list order, to the proxy.
    void ApplyExcludedUnits();
    void SetAllUnits(Qt::CheckState state);
    void UpdateCountLine();

    int m_direction;
    QString m_noun;
    tcFilterForm m_form;
    QAbstractItemModel* m_model = nullptr;
    tcSigIdFilterProxyModel* m_proxy = nullptr;
    QElapsedTimer m_fillTime;
};
