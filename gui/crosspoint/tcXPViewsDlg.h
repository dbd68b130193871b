#pragma once

#include "gui/db/tcXpFilter.h"
#include "gui/db/tcXpView.h"
#include "gui/widgets/tcPageContext.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <map>
#include <memory>

class QCheckBox;
class QTreeWidget;
class QTreeWidgetItem;
struct tcSigDbRec;

namespace Ui {
class tcXPViewsDlgClass;
}

// "Set Up Crosspoint Views": creates, renames and removes the saved crosspoint views and filters,
// edits a filter's criteria, ticks the filters of a view and previews the signals the selected
// view lets through. Every change is written to the views file at once; there is no OK or
// Cancel. Run modally through the asker. GUI thread.
class tcXPViewsDlg : public QDialog
{
    Q_OBJECT

public:
    // The context's services outlive the dialog; the Trells are those its units list.
    explicit tcXPViewsDlg(const tcPageContext& context, QWidget* parent = nullptr);
    ~tcXPViewsDlg() override;

    // Null when none is current.
    const tcXpView* CurrentView() const { return m_currentView; }
    const tcXpFilter* CurrentFilter() const { return m_currentFilter; }

signals:
    void sig_rename_view(const QString& oldName, const QString& newName);

public slots:
    void slot_views_currentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void slot_pushButton_NewView();
    void slot_pushButton_RemoveView();
    void slot_pushButton_RenameView();
    void slot_filters_currentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void slot_filters_itemChanged(QTreeWidgetItem* item, int column);
    void slot_pushButton_NewFilter();
    void slot_pushButton_RemoveFilter();
    void slot_pushButton_RenameFilter();
    void slot_EditFilter_clicked();
    void slot_checkBox_Loc_stateChanged(int state);
    void slot_checkBox_Type_stateChanged(int state);
    void slot_checkBox_Dir_stateChanged(int state);
    void slot_checkBox_Square_stateChanged(int state);
    void slot_checkBox_AlphaName_stateChanged(int state);
    void slot_lineEdit_Loc_textChanged(const QString& text);
    void slot_lineEdit_Name_textChanged(const QString& text);
    void slot_comboBox_Type_activated(int index);
    void slot_comboBox_Dir_activated(int index);
    void slot_comboBox_Square_activated(int index);
    void slot_radio_viewBY_clicked();

private:
    void LoadAll();
    // Make the item of the row current (none for a row outside the tree) and show it.
    void SelectFilterRow(int row);
    void SelectViewRow(int row);
    void FillCombos();
    void ShowFilter();
    void SetCriteriaEditable(bool on);
    void RefreshPreview();
    void PreviewByOrder();
    void PreviewByFilter();
    void PreviewByTrell();
    static bool NameExists(const QTreeWidget& tree, const QString& text);
    // The first "<prefix> 01", "<prefix> 02", ... that no item of the tree carries.
    static QString FreeName(const QTreeWidget& tree, const QString& prefix);
    // A name the operator types for `title`; empty when cancelled.
    QString AskName(const QString& title, const QString& label, const QString& current);

    // Applies `change` to the current filter; when it changed something, ticks `box` (a value was
    // typed or chosen), stores the filter with its conditions and refreshes the preview.
    void ChangeCriterion(const std::function<bool(tcXpFilter&)>& change, QCheckBox* box);
    // The signals of one direction that `condition` selects, in the axis's order, as lines of
    // `tree` or of `parent` when given.
    void AddSignals(QTreeWidget& tree, QTreeWidgetItem* parent, uint32_t direction,
                    const tcXpWhere& where);
    QTreeWidgetItem* AddLine(QTreeWidget& tree, QTreeWidgetItem* parent, const QString& text,
                             const QColor& color);
    QColor TrellColor(int trellId) const;

    std::unique_ptr<Ui::tcXPViewsDlgClass> m_ui;
    const tcPageContext m_context;
    std::map<QString, tcXpView> m_views;
    std::map<QString, tcXpFilter> m_filters;
    tcXpView* m_currentView = nullptr;
    tcXpFilter* m_currentFilter = nullptr;
    // The main crosspoint's orders, which order the previews.
    int m_dstOrderBy = 0;
    int m_srcOrderBy = 0;
    // Set while the filter ticks follow a newly selected view.
    bool m_busy = false;
};
