#include "gui/comm/tcTrellFtp.h"

#include <QDebug>

void tcTrellFtp::setIpAddr(const QString& address)
{
    qDebug("tcTrellFtp::setIpAddr %s", qPrintable(address));
    m_ipAddr = address;
}

void tcTrellFtp::close()
{
    qDebug("tcTrellFtp::close %s", qPrintable(m_ipAddr));
}
