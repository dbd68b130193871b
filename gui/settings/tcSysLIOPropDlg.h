#pragma once

#include "gui/widgets/tcK7Page.h"
#include "gui/widgets/tcK7TabDialog.h"
#include "gui/widgets/tcPageContext.h"

#include <memory>

namespace Ui {
class tcSysLIOPropDlgClass;
}

// The LIO Properties page of the System tab set: every function of the application's LIO function
// catalogue, the built-in ones first in their table order, then the 500 user functions, and an
// editor for a user function's name, unconnected state and sharing. An applied change goes into
// the catalogue and leaves by sig_lio_function_change, which the window's wiring connects to the
// hub's sender for the route master. Built-in functions are shown but never edited, and nothing
// is edited while the route master is not known: a red notice says why. GUI thread only.
class tcSysLIOPropDlg : public tcK7TabDialog, public tcK7Page
{
    Q_OBJECT

public:
    explicit tcSysLIOPropDlg(const tcPageContext& context, QWidget* parent = nullptr);
    ~tcSysLIOPropDlg() override;

    // The list again from the catalogue, keeping the current row's position, and the permission
    // to edit from the route master's state.
    void Refresh();

    // tcK7Page.
    void Reload() override { Refresh(); }

signals:
    // The function's properties in the catalogue changed and go to the route master.
    void sig_lio_function_change(int code);

public slots:
    // A unit's LIO data updated the catalogue.
    void slot_recv_lio_data();
    void slot_list_currentRowChanged(int row);
    void slot_pushButton_Apply();
    void slot_pushButton_Cancel();

private:
    // The stored properties of the current entry's function in the editor; nothing without a
    // current entry or for a code the catalogue does not hold.
    void ShowCurrent();
    // The unconnected state the radio buttons say: 0 low, 1 high, 2 last state.
    int CheckedState() const;

    std::unique_ptr<Ui::tcSysLIOPropDlgClass> m_ui;
    const tcPageContext m_context;
};
