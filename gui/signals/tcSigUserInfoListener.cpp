/*
 * Passes the database's text requests to the user information object's plain-text calls, which
 * convert line feeds and take the lock, so nothing is cached or converted here.
 */
#include "gui/signals/tcSigUserInfoListener.h"

#include "gui/signals/tcSigUserInfo.h"

tcDbXpDialog* tcSigUserInfoListener::XpDialog(teXpDialog /*which*/) const
{
    return nullptr;
}

void tcSigUserInfoListener::SetSrcUserInfo(uint32_t id, const QString& text)
{
    m_userInfo.SetSrcText(id, text);
}

void tcSigUserInfoListener::SetDstUserInfo(uint32_t id, const QString& text)
{
    m_userInfo.SetDstText(id, text);
}

QString tcSigUserInfoListener::GetSrcUserInfo(uint32_t id) const
{
    return m_userInfo.GetSrcText(id);
}

QString tcSigUserInfoListener::GetDstUserInfo(uint32_t id) const
{
    return m_userInfo.GetDstText(id);
}
