#pragma once

#include "gui/widgets/NicAdapters.h"

#include <QDialog>

#include <memory>

namespace Ui {
class tcNICSelectDlgClass;
}

// The choice of the network card wired to the audio network, among the valid cards of the
// machine. Warnings and the modal run go through the asker.
class tcNICSelectDlg : public QDialog
{
    Q_OBJECT

public:
    explicit tcNICSelectDlg(QWidget* parent = nullptr,
                            tfListAdapters listAdapters = MachineAdapters());
    ~tcNICSelectDlg() override;

    // Lists the valid cards, the first one selected, and runs the dialog when there is more than
    // one or `force` is set: its result then (1 accepted, 0 rejected), else 0.
    int populate(bool force);
    // The valid cards the last populate found.
    int adapter_count() const { return m_adapterCount; }
    tcNetworkAdapter selected_adapter() const { return m_selected; }

public slots:
    void onNICSelectCancel();
    void onNICSelectOK();
    // Takes the card chosen in the list, read afresh; one that went away keeps the selection.
    void onNICSelect();

private:
    std::unique_ptr<Ui::tcNICSelectDlgClass> m_ui;
    tfListAdapters m_listAdapters;
    int m_adapterCount = 0;
    tcNetworkAdapter m_selected;
};
