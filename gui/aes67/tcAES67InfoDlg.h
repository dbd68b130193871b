#pragma once

#include "gui/widgets/tcK7Page.h"
#include "gui/widgets/tcK7TabDialog.h"
#include "gui/widgets/tcPageContext.h"

#include <memory>

namespace Ui {
class tcAES67InfoDlgClass;
}

// The Info page of the AES67 tab set: name, address, host unit and number of the AES67 device
// the set stands for, read-only. It keeps nothing between refreshes: each one asks the window's
// choice (the context's `aes67Device`) and the hub's face afresh, so a device that is no longer
// announced shows as an empty record. GUI thread only; the context outlives the page.
class tcAES67InfoDlg : public tcK7TabDialog, public tcK7Page
{
    Q_OBJECT

public:
    explicit tcAES67InfoDlg(const tcPageContext& context, QWidget* parent = nullptr);
    ~tcAES67InfoDlg() override;

    // Fills the four fields from the chosen device: an empty name, 0.0.0.0 and 0 when none is
    // chosen or the host no longer announces it; the host unit's name, or its id (-1 for none)
    // when the hub has no proxy for it.
    void UpdateInfo();

    // tcK7Page.
    void Reload() override { UpdateInfo(); }

private:
    std::unique_ptr<Ui::tcAES67InfoDlgClass> m_ui;
    const tcPageContext m_context;
};
