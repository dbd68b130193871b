/*
 * Puts itself in front of the database's current listener, answers dialog lookups itself and
 * forwards the user texts to the listener it displaced, with empty texts if there was none.
 */
#include "gui/mainwindow/tcWindowDbListener.h"

#include "gui/db/tcDbController.h"

// The old listener must be read before SetListener runs, or the forwarding would call itself.
tcWindowDbListener::tcWindowDbListener(tcDbController& db, tfDialogs dialogs)
    : m_db(db), m_dialogs(std::move(dialogs)), m_userInfo(db.XpNotifier().Listener())
{
    m_db.SetListener(this);
}

tcWindowDbListener::~tcWindowDbListener()
{
    Detach();
}

void tcWindowDbListener::Detach()
{
    // Without this, the destructor after an explicit Detach would displace a listener installed in
    // between.
    if (!m_attached)
        return;
    m_attached = false;
    m_db.SetListener(m_userInfo);
}

void tcWindowDbListener::SetSrcUserInfo(uint32_t id, const QString& text)
{
    if (m_userInfo != nullptr)
        m_userInfo->SetSrcUserInfo(id, text);
}

void tcWindowDbListener::SetDstUserInfo(uint32_t id, const QString& text)
{
    if (m_userInfo != nullptr)
        m_userInfo->SetDstUserInfo(id, text);
}

QString tcWindowDbListener::GetSrcUserInfo(uint32_t id) const
{
    return m_userInfo != nullptr ? m_userInfo->GetSrcUserInfo(id) : QString();
}

QString tcWindowDbListener::GetDstUserInfo(uint32_t id) const
{
    return m_userInfo != nullptr ? m_userInfo->GetDstUserInfo(id) : QString();
}
