#pragma once

#include "gui/db/tcDbListener.h"

class tcSigUserInfo;

// Serves the system database's look-ups of the operators' texts from the user information file,
// as plain text. It knows no crosspoint dialog: the main window's listener derives from it and
// answers XpDialog. GUI thread only; `userInfo` must outlive it.
class tcSigUserInfoListener : public tcDbListener
{
public:
    explicit tcSigUserInfoListener(tcSigUserInfo& userInfo) : m_userInfo(userInfo) {}

    tcDbXpDialog* XpDialog(teXpDialog which) const override;
    void SetSrcUserInfo(uint32_t id, const QString& text) override;
    void SetDstUserInfo(uint32_t id, const QString& text) override;
    [[nodiscard]] QString GetSrcUserInfo(uint32_t id) const override;
    [[nodiscard]] QString GetDstUserInfo(uint32_t id) const override;

private:
    tcSigUserInfo& m_userInfo;
};
