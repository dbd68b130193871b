/*
 * Answers route, lock and salvo requests heard on a multicast group, and keeps the sources, locks
 * and salvos those answers depend on. Read decodes each datagram, records the request and hands it
 * to Answer, or to Fire, which feeds a stored salvo's connections through Answer one by one. Each
 * outcome leaves through SendStatus, which also stores what it reports unless it carries an error.
 * Salvos come in separately through OnSalvoFrame. There is no lock, so the calls belong on one
 * thread.
 */
#include "emulator/tcEmulatedRouteMaster.h"

#include "common/core/AnnounceMessages.h"
#include "common/core/LioMessages.h"
#include "common/core/MessageCatalogue.h"
#include "emulator/LoopbackCard.h"

#include <QNetworkDatagram>
#include <QNetworkInterface>

namespace {

const QHostAddress kGroup(QStringLiteral("238.38.38.38"));
constexpr quint16 kPort = 52000;

} // namespace

bool tcEmulatedRouteMaster::Start()
{
    if (!m_socket.bind(QHostAddress::AnyIPv4, kPort,
                       QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint) ||
        !m_socket.joinMulticastGroup(kGroup, LoopbackCard()))
        return false;
    m_socket.setMulticastInterface(LoopbackCard());
    // Lets a program on the same machine hear the statuses. This socket hears them as well, as it
    // is bound to the port they go to; Read passes over them because a destination status is none
    // of the types it handles.
    m_socket.setSocketOption(QAbstractSocket::MulticastLoopbackOption, 1);
    connect(&m_socket, &QUdpSocket::readyRead, this, &tcEmulatedRouteMaster::Read);
    return true;
}

void tcEmulatedRouteMaster::Read()
{
    while (m_socket.hasPendingDatagrams()) {
        const QByteArray bytes = m_socket.receiveDatagram().data();
        const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());
        const auto size = size_t(bytes.size());
        tcAnnounceHeader header;
        // Must come before the size subtraction below, which would wrap for a datagram shorter
        // than a header.
        if (!tcAnnounceHeader::FromWire(data, size, header) || header.word8 != kAnnWord8Request)
            continue;
        const uint8_t* body = data + kAnnounceHeaderSize;
        const size_t length = size - kAnnounceHeaderSize;
        tcRouteRequest request;
        request.type = header.packetType;
        if (header.packetType == kAnnConnectRequest) {
            tcIddK7Gui::tcConnectRequest decoded;
            static_cast<void>(decoded.Decode(body, length));
            request.dstId = decoded.dstId;
            request.srcId = decoded.srcId;
        } else if (header.packetType == kAnnLockRequest) {
            tcIddK7Gui::tcLockRequest decoded;
            static_cast<void>(decoded.Decode(body, length));
            request.dstId = decoded.dstId;
            request.lock = decoded.lock;
        } else if (header.packetType == kAnnSalvoFire) {
            tcIddK7Gui::tcSalvoFire decoded;
            static_cast<void>(decoded.Decode(body, length));
            request.salvo = decoded.salvo;
            // The salvo request is recorded once; the connects that Fire makes from it go straight
            // to Answer and do not appear among the requests.
            m_requests.push_back(request);
            Fire(request.salvo);
            continue;
        } else {
            continue;
        }
        m_requests.push_back(request);
        Answer(request);
    }
}

void tcEmulatedRouteMaster::Answer(const tcRouteRequest& request)
{
    const auto source = m_sources.find(request.dstId);
    // 0xFFFF stands for a destination that has no source stored yet.
    const uint32_t current = source == m_sources.end() ? 0xFFFF : source->second;
    // Creates an unlocked entry for a destination not seen before. The reference stays valid
    // through SendStatus, as a std::map does not move its elements.
    bool& locked = m_locks[request.dstId];
    if (request.type == kAnnLockRequest) {
        locked = request.lock;
        static_cast<void>(SendStatus(request.dstId, current, locked));
        return;
    }
    std::string error;
    // Taking the text also clears it, so it fails one connect only. Lock requests have returned by
    // now and leave it in place, and it wins over "Locked" when both apply.
    error.swap(m_nextError);
    if (error.empty() && locked)
        error = "Locked";
    if (!error.empty()) {
        // A refusal names the source the destination still has and, apart from it, the one asked
        // for. With destination 5 locked on source 2, a connect to 7 reports source 2, "Locked"
        // and failed source 7, and the stored source stays 2.
        static_cast<void>(SendStatus(request.dstId, current, locked, error, request.srcId));
        return;
    }
    static_cast<void>(SendStatus(request.dstId, request.srcId, locked));
}

// A fired salvo makes each of its connections as a connect request would, lock and all.
void tcEmulatedRouteMaster::Fire(uint16_t salvo)
{
    const auto stored = m_salvos.find(salvo);
    if (stored == m_salvos.end())
        return;
    for (const tcConnection& connection : stored->second.connections) {
        tcRouteRequest connect;
        connect.type = kAnnConnectRequest;
        connect.dstId = connection.dstId;
        connect.srcId = connection.srcId;
        Answer(connect);
    }
}

bool tcEmulatedRouteMaster::SendStatus(uint32_t dstId, uint32_t srcId, bool locked,
                                       const std::string& errorText, uint32_t failedSrcId)
{
    tcIddK7Gui::tcDstStatus status;
    status.dstId = dstId;
    status.srcId = srcId;
    status.locked = locked;
    status.errorText = errorText;
    status.failedSrcId = failedSrcId;
    // The master keeps what it reports: a later lock or refusal names this source.
    if (errorText.empty()) {
        m_sources[dstId] = srcId;
        m_locks[dstId] = locked;
    }
    std::vector<uint8_t> body;
    status.Encode(body);
    const std::vector<uint8_t> datagram = BuildAnnounce(
        tcAnnounceHeader::For(kAnnDstStatus, m_systemId, 0, kAnnWord8UnitStatus), body);
    const auto size = qint64(datagram.size());
    return m_socket.writeDatagram(reinterpret_cast<const char*>(datagram.data()), size, kGroup,
                                  kPort) == size;
}

bool tcEmulatedRouteMaster::OnSalvoFrame(uint16_t msgId, const std::vector<uint8_t>& body,
                                         std::vector<tcEmulatedFrame>& replies)
{
    if (msgId != kMsgSalvoData)
        return false;
    tcIddK7Gui::tcSalvoData received;
    static_cast<void>(received.Decode(body.data(), body.size()));
    for (const tcSalvo& salvo : received.salvos)
        m_salvos[salvo.number] = salvo;
    tcIddK7Gui::tcSalvoData report;
    report.firstChunk = true;
    // Leaves out salvos that have no connections and still carry their default name.
    for (const auto& [number, salvo] : m_salvos) {
        if (!salvo.connections.empty() || salvo.GetName() != tcSalvo::DefaultName(number))
            report.salvos.push_back(salvo);
    }
    for (;;) {
        std::vector<uint8_t> answer;
        // Encode returns how many salvos did not fit. With 10 offered and 4 remaining, the first 6
        // are erased and the next message starts at the seventh, without the start marker. An
        // empty table still gives one message. A message that took no salvo ends the series, as
        // the loop would otherwise never finish.
        const size_t remaining = report.Encode(answer);
        replies.push_back(tcEmulatedFrame{kMsgSalvoData, 0, std::move(answer)});
        if (remaining == 0 || remaining >= report.salvos.size())
            return true;
        report.salvos.erase(
            report.salvos.begin(),
            std::next(report.salvos.begin(),
                      static_cast<std::ptrdiff_t>(report.salvos.size() - remaining)));
        report.firstChunk = false;
    }
}
