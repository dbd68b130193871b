/*
 * Turns one stream of a source signal into session description text, appended line by line in a
 * fixed order. BuildSdp first collects the owning unit, the stream and the system clock settings,
 * then asks PacketTime for the packet duration and RefClockLine for the clock reference. Nothing
 * is kept between calls, so the text reflects what the hub holds at that moment.
 */
#include "gui/signals/tcSigSDP.h"

#include "common/core/SignalId.h"
#include "common/core/SignalRecords.h"
#include "common/core/TextHelpers.h"
#include "gui/appbase/tcAppGlobalBase.h"
#include "gui/comm/tcHubReader.h"
#include "gui/comm/tcSquare.h"
#include "gui/comm/tcSystemState.h"

namespace {

// Fixed session id and version of the origin line.
constexpr const char* kSessionId = "78107711";
constexpr int kRate44k = 44100;
constexpr int kRate48k = 48000;

QString RefClockLine(const std::array<uint8_t, 8>& gmid, int domain)
{
    return QStringLiteral("a=ts-refclk:ptp=IEEE1588-2008:%1:%2\n")
        .arg(QString::fromStdString(Mac8ToStr(gmid.data())))
        .arg(domain);
}

} // namespace

QString tcSigSDP::PacketTime(int samples, int sampleRate)
{
    // These three ignore the rate: 48 samples give "1" at 44100 as well as at 48000.
    switch (samples) {
    case 12:
        return QStringLiteral("0.25");
    case 48:
        return QStringLiteral("1");
    case 240:
        return QStringLiteral("5");
    default:
        break;
    }
    if (samples <= 0 || sampleRate <= 0)
        return {};
    // Six significant digits without trailing zeros: 96 samples at 48000 give "2", 6 samples at
    // 44100 give "0.136054".
    return QString::number(samples * 1000.0 / sampleRate, 'g', 6);
}

QString tcSigSDP::BuildSdp(const tcHubReader& hub, const tcAppGlobalBase& labels,
                           tcSrcSignal signal, int streamIndex)
{
    // The mask keeps the low ten bits of the unit part, so the look-up index stays within 0 to
    // 1023.
    const tcSquare* owner = hub.GetSquare(static_cast<int>(SigIdUnit(signal.id) & 0x3FF));
    // The range is checked before the cast, since 256 would wrap to 0 and describe stream 0.
    const tcSrcStream stream = streamIndex >= 0 && streamIndex <= 0xFF
                                   ? signal.GetStream(static_cast<uint8_t>(streamIndex))
                                   : tcSrcStream();
    const tcSystemState& system = hub.SystemState();
    const int rate = system.clockInfo.sampleFrequency == 44 ? kRate44k : kRate48k;

    QString sdp = QStringLiteral("v=0\n");
    sdp += QStringLiteral("o=- %1 %1 IN IP4 %2\n")
               .arg(QLatin1String(kSessionId),
                    owner != nullptr ? owner->AddressText() : QStringLiteral("0.0.0.0"));
    sdp += QStringLiteral("s=tlnx/s:%1\n").arg(labels.sig_id_text(signal.id));
    sdp += QStringLiteral("i=%1 : %2\n")
               .arg(QString::fromStdString(signal.GetName()),
                    QString::fromStdString(signal.GetLocation()));
    sdp += QStringLiteral("c=IN IP4 %1/255\n")
               .arg(QString::fromStdString(Ipv4ToStr(stream.streamAddress)));
    sdp += QStringLiteral("t=0 0\n");
    sdp += QStringLiteral("m=audio %1 RTP/AVP %2\n").arg(stream.port).arg(stream.payloadType);
    sdp += QStringLiteral("a=recvonly\n");
    // Encoding type 0 means 24-bit samples, any other 16-bit: payload type 98 with type 0, 48000
    // and two channels gives "98 L24/48000/2".
    sdp += QStringLiteral("a=rtpmap:%1 L%2/%3/%4\n")
               .arg(stream.payloadType)
               .arg(stream.encodingType != 0 ? 16 : 24)
               .arg(rate)
               .arg(stream.streamWidth);
    const QString packetTime = PacketTime(stream.samples, rate);
    if (!packetTime.isEmpty())
        sdp += QStringLiteral("a=ptime:%1\n").arg(packetTime);
    // The stream's own clock reference wins over the system's; when neither condition holds, the
    // line is left out.
    if (stream.refClock == 1)
        sdp += RefClockLine(stream.gmid, stream.domain);
    else if (system.clockInfo.element260 == 1)
        sdp += RefClockLine(system.clockMasterStatus.clockIdentity, system.clockInfo.element262);
    sdp += QStringLiteral("a=mediaclk:direct=0\n");
    return sdp;
}
