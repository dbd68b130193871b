#pragma once

#include "gui/widgets/tcPageContext.h"

#include <QDialog>
#include <QList>

#include <memory>

namespace Ui {
class tcSysLogFilterDlgClass;
}

// The modal choice of what the system log shows while its filters are on: the units whose lines
// are shown, the message sources and the columns. The log window hands in copies of its three
// lists, runs the dialog through the asker and, when it ends accepted, takes the three results;
// the dialog changes and stores nothing else. The unit list is the hub's at construction: an
// excluded id of a unit the hub no longer knows is not returned. GUI thread only.
class tcSysLogFilterDlg : public QDialog
{
    Q_OBJECT

public:
    // Source codes (0 General, 1 Logger, 2 GUI, 3 Announcer), columns (0 to 5) and unit ids as the
    // log window keeps them; codes and columns without a box are not returned.
    tcSysLogFilterDlg(const tcPageContext& context, const QList<int>& shownWhos,
                      const QList<int>& shownCols, const QList<int>& excludedTrids,
                      QWidget* parent = nullptr);
    ~tcSysLogFilterDlg() override;

    // The results, each built anew from the controls; meant to be read after acceptance.
    // The codes of the ticked sources, in the order of the form's boxes.
    QList<int> shown_whos() const;
    // The message column 5, which has no box and is always shown, then the ticked columns.
    QList<int> shown_cols() const;
    // The unticked units, in list order.
    QList<int> excluded_trids() const;

public slots:
    void slot_selectAllWhos();
    void slot_selectAllCols();
    void slot_selectAllTrids();
    void slot_clearAllTrids();
    // Accepts while a source is ticked; otherwise says so and stays open.
    void slot_accept();

private:
    void FillTrells(const tcPageContext& context, const QList<int>& excludedTrids);
    void TickAllTrells(bool ticked);

    std::unique_ptr<Ui::tcSysLogFilterDlgClass> m_ui;
};
