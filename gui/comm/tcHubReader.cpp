/*
 * Answers look-ups of a unit's name, link state and wires from the proxy that GetSquare returns,
 * with a fixed fallback when there is none. Nothing is cached, so an answer reflects the proxy at
 * the time of the call.
 */
#include "gui/comm/tcHubReader.h"

#include "common/core/CircuitNames.h"
#include "gui/comm/tcQTcpClient.h"
#include "gui/comm/tcSquare.h"

QString tcHubReader::GetSquareName(int trellId) const
{
    const tcSquare* square = GetSquare(trellId);
    if (square == nullptr || square->GetName().isEmpty())
        return QStringLiteral("%1 <unknown>").arg(trellId);
    return square->GetName();
}

std::string tcHubReader::GetSquareNameStd(int trellId) const
{
    // A known unit without a name also gives an empty string here, where GetSquareName would give
    // "7 <unknown>" for unit 7.
    const tcSquare* square = GetSquare(trellId);
    return square != nullptr ? square->GetName().toStdString() : std::string();
}

bool tcHubReader::IsSquareConnected(int trellId) const
{
    const tcSquare* square = GetSquare(trellId);
    return square != nullptr && square->ConnectionState() == tcQTcpClient::Connected;
}

std::string tcHubReader::GetLioName(int trellId, int card, int circuit) const
{
    const tcSquare* square = GetSquare(trellId);
    return square != nullptr ? square->GetLio(card, circuit).name : std::string();
}

int tcHubReader::GetLioInput(int trellId, int card, int circuit) const
{
    const tcSquare* square = GetSquare(trellId);
    // Element 24 of the wire: whether it is an input, an output or either.
    return square != nullptr ? square->GetLio(card, circuit).direction : 0;
}

QString tcHubReader::GetCurrentLioPinName(int card, int circuit, int sourceFlag) const
{
    const tcSquare* square = GetSquare(CurrentSquareId());
    if (square == nullptr)
        return {};
    // Kept in a local because FormatLioPinName takes its address. The casts narrow the card to 8
    // bits and the circuit to 16.
    const tcTrellInfo info = square->TrellInfo();
    return QString::fromStdString(FormatLioPinName(&info, static_cast<uint8_t>(card),
                                                   static_cast<uint16_t>(circuit), sourceFlag));
}
