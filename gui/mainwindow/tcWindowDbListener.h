#pragma once

#include "gui/db/tcDbListener.h"

#include <functional>

class tcDbController;

// The system database's listener while the main window stands: the crosspoint pages get the
// notifications, and the operators' texts stay with the listener that was installed before (the
// user information of the managers), which is installed again by Detach. GUI thread only.
class tcWindowDbListener : public tcDbListener
{
public:
    // The crosspoint dialog of each kind, or null while it does not exist.
    using tfDialogs = std::function<tcDbXpDialog*(teXpDialog which)>;

    // Installs itself as the database's listener; the database outlives it.
    tcWindowDbListener(tcDbController& db, tfDialogs dialogs);
    ~tcWindowDbListener() override;
    tcWindowDbListener(const tcWindowDbListener&) = delete;
    tcWindowDbListener& operator=(const tcWindowDbListener&) = delete;

    // The listener that was installed before is installed again; once.
    void Detach();

    tcDbXpDialog* XpDialog(teXpDialog which) const override { return m_dialogs(which); }
    void SetSrcUserInfo(uint32_t id, const QString& text) override;
    void SetDstUserInfo(uint32_t id, const QString& text) override;
    QString GetSrcUserInfo(uint32_t id) const override;
    QString GetDstUserInfo(uint32_t id) const override;

private:
    tcDbController& m_db;
    tfDialogs m_dialogs;
    tcDbListener* const m_userInfo;
    bool m_attached = true;
};
