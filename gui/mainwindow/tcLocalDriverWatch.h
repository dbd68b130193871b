#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>

class QWidget;
class tcSystemLogLines;
class tcNicChoice;
namespace IddTlnxLocator {
class tcDevInfo;
}

// Warns once per run, a while after the locator reported a PC driver at this PC's own network
// card address, that running both is not recommended; the operator may quit. The choice goes to
// the system log either way. GUI thread only.
class tcLocalDriverWatch : public QObject
{
    Q_OBJECT

public:
    static constexpr int kWarnDelayMs = 60000;
    static constexpr const char* kDriverProduct = "PC Drvr";

    // The operator's choice goes to the system log through `logLines`; `nic` names this PC's
    // card. Both outlive the watch.
    tcLocalDriverWatch(tcSystemLogLines& logLines, const tcNicChoice& nic, QWidget* boxParent,
                       int delayMs = kWarnDelayMs);

    // A record the locator fetched, keyed by its IP address.
    void check_local_pc_driver(uint32_t ip, const IddTlnxLocator::tcDevInfo& record);
    [[nodiscard]] bool detected() const { return m_detected; }

signals:
    void sig_local_driver_detected(uint ip, const QString& name);

public slots:
    void slot_local_driver_detected(uint ip, const QString& name);
    void slot_local_driver_detected_timeout();

private:
    tcSystemLogLines& m_logLines;
    const tcNicChoice& m_nic;
    QWidget* m_boxParent;
    // Set by the first detection, never cleared.
    bool m_detected = false;
    QString m_driverName;
    QTimer m_warnTimer;
};
