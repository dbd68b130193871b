#pragma once

#include "gui/db/tcDbListener.h"

#include <functional>

// Hands the system database's notifications to the crosspoint dialogs a test names, and keeps no
// operators' texts: the tests of the crosspoint pages need only the dialogs' half of the listener.
class tcXpDialogListener : public tcDbListener
{
public:
    using tfDialogs = std::function<tcDbXpDialog*(teXpDialog which)>;

    explicit tcXpDialogListener(tfDialogs dialogs) : m_dialogs(std::move(dialogs)) {}

    tcDbXpDialog* XpDialog(teXpDialog which) const override { return m_dialogs(which); }
    void SetSrcUserInfo(uint32_t, const QString&) override {}
    void SetDstUserInfo(uint32_t, const QString&) override {}
    QString GetSrcUserInfo(uint32_t) const override { return {}; }
    QString GetDstUserInfo(uint32_t) const override { return {}; }

private:
    tfDialogs m_dialogs;
};
