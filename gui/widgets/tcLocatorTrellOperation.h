#pragma once

#include "gui/widgets/tcPageContext.h"

#include <QObject>
#include <QString>
#include <QTimer>

namespace IddTlnxLocator {
class tcDevInfo;
}

enum teLocatorTrellOperation {
    kLocatorCancel = 0,
    kLocatorReboot = 1,
    kLocatorFactoryReset = 2,
    kLocatorSurfaceReset = 3,
    kLocatorIdentify = 4,
    kLocatorInitialize = 5
};

// One locator command to one unit, found by its MAC, also when the unit has no link: reboot,
// factory reset, surface factory reset, or the identify and initialize dialogs. Destructive
// commands are confirmed first; the unit is pinged and the command goes out only once it answers,
// since the locator protocol has no acknowledgement. The end is told once by
// sig_locatorTrellOperation_complete; the owner deletes the operation later (deleteLater), never
// inside that signal, as the signal may come from inside execute().
//
// Every command that goes out is written to the system log: the locator protocol authenticates
// nothing, so the log is the only trace of who reset or rebooted a unit.
//
// GUI thread only; the locator's notifications come through queued connections. Needs
// `context.locator`.
class tcLocatorTrellOperation : public QObject
{
    Q_OBJECT

public:
    // How long the unit has to answer the ping.
    static constexpr int kPingTimeoutMs = 5000;
    // A unit takes locator commands only when its component contains this text.
    static const char* const kReadyComponent;

    tcLocatorTrellOperation(const tcPageContext& context, int type, const QString& macText,
                            const QString& name, int pingTimeoutMs = kPingTimeoutMs);
    ~tcLocatorTrellOperation() override;

    // Confirms, pings and then commands; may complete before it returns.
    void execute();

    // The operation's name in debug lines and in the system log.
    [[nodiscard]] static QString typeText(int type);

signals:
    void sig_locatorTrellOperation_complete();

private slots:
    void slot_timeout();
    void slot_loc_add_dev_info(quint32 address, quint32 crc);
    void slot_loc_rep_dev_info(quint32 address, quint32 oldCrc, quint32 newCrc);
    void slot_loc_del_dev_info(quint32 address, quint32 crc);
    void slot_loc_nochange_dev_info(quint32 address);

private:
    // Performs or cancels the operation and ends it.
    void doOperation();
    [[nodiscard]] bool checkDevice(quint32 address) const;
    void OnNotification(const char* slot, quint32 address);
    // Sends the command of a reboot or factory reset, or runs the dialog of the operation.
    void Perform(const IddTlnxLocator::tcDevInfo& unit);
    void Complete();
    // The operator's answer to the confirmation; true to go on.
    [[nodiscard]] bool Confirm() const;
    // Tells the operator why nothing was sent.
    void TellNothingSent(const QString& why) const;

    const tcPageContext m_context;
    int m_type;
    const QString m_macText;
    const QString m_name;
    const int m_pingTimeoutMs;
    quint32 m_expectedAddress = 0;
    QTimer m_timer;
    bool m_dialogOpened = false;
    bool m_ended = false;
};
