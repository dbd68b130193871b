#pragma once

#include <QObject>
#include <QString>

#include <cstdint>

class tcAppGlobalBase;
class tcHubReader;
class tcSrcSignal;

// The SDP text of one AES67 stream of a source signal, for another AES67 receiver to subscribe
// with: built from the signal record, the stream, the owning unit's address and the system clock
// information the hub holds. GUI thread only (it reads the hub and the label settings).
class tcSigSDP : public QObject
{
    Q_OBJECT

public:
    explicit tcSigSDP(QObject* parent = nullptr) : QObject(parent) {}

    // Every line ends with a line feed alone. A stream index outside the signal's list describes
    // the default stream; an owner the hub does not know gives the origin address "0.0.0.0". The
    // signal id is written as `labels` show identifiers.
    [[nodiscard]] static QString BuildSdp(const tcHubReader& hub, const tcAppGlobalBase& labels,
                                          tcSrcSignal signal, int streamIndex);
    // The packet time in milliseconds for a stream's samples per packet: "0.25", "1" and "5" for
    // 12, 48 and 240 samples, otherwise computed from `sampleRate`; empty for no samples.
    [[nodiscard]] static QString PacketTime(int samples, int sampleRate);
};
