/*
 * Compares the records handed in with this PC's own address and the driver's product name, and
 * turns the first match into one delayed warning box. A match travels through a queued signal to a
 * slot that keeps the name, latches the flag and starts the single-shot timer. The timeout slot
 * asks the operator and logs the outcome.
 */
#include "gui/mainwindow/tcLocalDriverWatch.h"

#include "common/core/tcDevInfo.h"
#include "common/core/tcString.h"
#include "gui/appbase/tcNicChoice.h"
#include "gui/appbase/tcSystemLogLines.h"
#include "gui/widgets/tcAsker.h"

#include <QCoreApplication>

tcLocalDriverWatch::tcLocalDriverWatch(tcSystemLogLines& logLines, const tcNicChoice& nic,
                                       QWidget* boxParent, int delayMs)
    : m_logLines(logLines), m_nic(nic), m_boxParent(boxParent)
{
    m_warnTimer.setSingleShot(true);
    m_warnTimer.setInterval(delayMs);
    connect(&m_warnTimer, &QTimer::timeout, this,
            &tcLocalDriverWatch::slot_local_driver_detected_timeout);
    // Queued, so the flag is set only after the check has returned to the event loop. Several
    // matching records handled in one go can therefore each emit the signal.
    connect(this, &tcLocalDriverWatch::sig_local_driver_detected, this,
            &tcLocalDriverWatch::slot_local_driver_detected, Qt::QueuedConnection);
}

void tcLocalDriverWatch::check_local_pc_driver(uint32_t ip, const IddTlnxLocator::tcDevInfo& record)
{
    if (m_detected)
        return;
    // The address is asked for anew with each record. Both sides of the comparison must be in the
    // same byte order.
    const uint32_t own = IpStrToU32(m_nic.get_nic_address().toLatin1().constData());
    if (own == ip && record.GetProduct() == kDriverProduct)
        emit sig_local_driver_detected(ip, QString::fromLatin1(record.GetName().c_str()));
}

void tcLocalDriverWatch::slot_local_driver_detected(uint ip, const QString& name)
{
    static_cast<void>(ip);
    // Repeated here because a second signal may already have been queued before the first set the
    // flag; it would otherwise replace the name and restart the wait.
    if (m_detected)
        return;
    m_driverName = name;
    m_detected = true;
    m_warnTimer.start();
}

void tcLocalDriverWatch::slot_local_driver_detected_timeout()
{
    const QString text =
        QStringLiteral("A PC Driver (%1) has been detected on this system.").arg(m_driverName) +
        QStringLiteral("\n\nRunning both Helmsview and a PC Driver on the same Windows system may "
                       "cause unspecified problems") +
        QStringLiteral(" and is not recommended.") +
        QStringLiteral("\n\nPress Abort to exit and Ignore to proceed.") +
        QStringLiteral("\n\nNote that the Abort/Exit may take some time.");
    const QMessageBox::StandardButton choice = Asker().Box(
        tcAsker::teBox::Warning, m_boxParent, QStringLiteral("Local PC Driver Detected"), text,
        QMessageBox::Abort | QMessageBox::Ignore, QMessageBox::Abort);
    // quit() only tells the event loop to end and then returns, so the rest of this slot still
    // runs.
    if (choice == QMessageBox::Abort)
        QCoreApplication::quit();
    const QString line =
        QStringLiteral("Choosing to run Helmsview and PC Driver (%1) on same system: %2")
            .arg(m_driverName, m_nic.get_nic_address());
    m_logLines.send_log_line("Warning", line.toLatin1().constData());
}
