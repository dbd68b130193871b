/*
 * Starts locator operations for units found by MAC address and holds the pending one until it
 * reports its end.
 */
#include "gui/widgets/tcLocatorOperations.h"

#include "gui/discovery/tcK7LocatorClient.h"

tcLocatorOperations::tcLocatorOperations(const tcPageContext& context, QObject* parent,
                                         int pingTimeoutMs)
    : QObject(parent), m_context(context), m_pingTimeoutMs(pingTimeoutMs)
{}

void tcLocatorOperations::start_locator_operation(int type, const QString& macText,
                                                  const QString& name)
{
    bool found = false;
    static_cast<void>(
        m_context.locator->get_dev_info_by_mac(macText.toLatin1().constData(), &found));
    // Returning before the delete leaves a running operation untouched when the unit is not
    // listed.
    if (!found)
        return;
    delete m_pending;
    m_pending = new tcLocatorTrellOperation(m_context, type, macText, name, m_pingTimeoutMs);
    // Connected before execute(), which may already emit the completion; m_pending can therefore
    // be null once it returns.
    connect(m_pending, &tcLocatorTrellOperation::sig_locatorTrellOperation_complete, this,
            &tcLocatorOperations::slot_locatorTrellOperation_complete);
    m_pending->execute();
}

void tcLocatorOperations::slot_locatorTrellOperation_complete()
{
    // Ignores direct calls and any sender other than the pending operation.
    if (m_pending == nullptr || sender() != m_pending)
        return;
    m_pending->deleteLater();
    m_pending = nullptr;
}
