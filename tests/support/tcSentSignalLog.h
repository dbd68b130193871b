#pragma once

#include "common/core/LioMessages.h"
#include "common/core/SignalRecords.h"

#include <QObject>
#include <QString>
#include <QStringList>

// What a signal page (or its table actions) sent, in order, one line each with ids in hex and the
// message each becomes: "2 <id> <name>/<location>/<alias base>" ("3" for a destination),
// "5 <id>" ("4" for a destination), "63 <dst><<src> [<dst><<src> ...]", "62 <dst><<src>".
// `tSender` has the four sig_send_ signals of a signal page.
template <class tSender>
class tcSentSignalLog : public QStringList
{
public:
    static QString Hex(uint32_t id) { return QString::number(id, 16); }
    static QString TriggerText(const tcAssociatedConnections& trigger)
    {
        QStringList connections;
        for (const tcConnection& connection : trigger.connections)
            connections << Hex(connection.dstId) + '<' + Hex(connection.srcId);
        return QStringLiteral("%1<%2 [%3]")
            .arg(Hex(trigger.triggerDstId), Hex(trigger.triggerSrcId), connections.join(' '));
    }

    explicit tcSentSignalLog(tSender& sender)
    {
        QObject::connect(&sender, &tSender::sig_send_tcp_signal, &sender,
                         [this](const tcSignal* record, int direction) {
                             append(QStringLiteral("%1 %2 %3/%4/%5")
                                        .arg(direction == 1 ? 2 : 3)
                                        .arg(Hex(record->id))
                                        .arg(QString::fromStdString(record->GetName()),
                                             QString::fromStdString(record->GetLocation()),
                                             Hex(record->aliasBase)));
                         });
        QObject::connect(
            &sender, &tSender::sig_send_tcp_delete_signal, &sender, [this](int id, int direction) {
                append(QStringLiteral("%1 %2").arg(direction == 1 ? 5 : 4).arg(Hex(uint32_t(id))));
            });
        QObject::connect(&sender, &tSender::sig_send_add_associated_connects, &sender,
                         [this](const tcAssociatedConnections& trigger) {
                             append("63 " + TriggerText(trigger));
                         });
        QObject::connect(&sender, &tSender::sig_send_del_associated_connects, &sender,
                         [this](uint32_t dstId, uint32_t srcId) {
                             append("62 " + Hex(dstId) + '<' + Hex(srcId));
                         });
    }
};
