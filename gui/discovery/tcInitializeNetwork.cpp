/*
 * Works out and checks the address, subnet and gateway of a unit being set up, modelled on the
 * route master's network or, when none is known, on the network card's. Suggest has to run before
 * Apply takes the suggestion, because it fills the suggested subnet and gateway that Apply copies
 * back. Typed texts are parsed as they are set, and the result is kept as a number with a validity
 * flag. Verify reads that state, compares it with both hosts and changes nothing.
 */
#include "gui/discovery/tcInitializeNetwork.h"

#include "common/core/TextHelpers.h"
#include "common/core/tcDevInfo.h"

#include <QStringList>

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t kAllOnes = 0xFFFFFFFFu;
const char* const kTemplatePrefix = "template_";

QString Dotted(uint32_t address)
{
    return QString::fromStdString(Ipv4ToStr(address));
}

// The prefix length of a mask whose one bits are contiguous from the top; -1 for any other.
int MaskPrefix(uint32_t mask)
{
    const uint32_t inverted = ~mask;
    if ((inverted & (inverted + 1)) != 0)
        return -1;
    int prefix = 0;
    // For an all-ones mask the loop ends only when the bit is shifted out to 0, after counting 32.
    for (uint32_t bit = 0x80000000u; bit != 0 && (mask & bit) != 0; bit >>= 1)
        ++prefix;
    return prefix;
}

// "n" of a key "template_n" with n a plain decimal from 1 up; 0 for any other key.
int TemplateKeyNumber(const QString& key)
{
    if (!key.startsWith(kTemplatePrefix))
        return 0;
    const QString digits = key.mid(static_cast<int>(std::strlen(kTemplatePrefix)));
    // toInt alone would also accept a sign or surrounding blanks, so "template_+1" is refused
    // here.
    if (digits.isEmpty() ||
        !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= '0' && c <= '9'; }))
        return 0;
    bool ok = false;
    const int number = digits.toInt(&ok);
    // A number too large for int clears ok and counts as no template key. Leading zeros pass, so
    // "template_07" and "template_7" both give 7.
    return ok ? number : 0;
}

// The three verdicts of comparing the chosen value with the route master's and the card's.
tcVerification Consistency(bool sameAsRouteMaster, bool sameAsCard, const QString& routeMasterOnly,
                           const QString& cardOnly, const QString& neither)
{
    if (sameAsRouteMaster && sameAsCard)
        return {QStringLiteral("Same as Route Master and Helmsview"), true};
    if (sameAsRouteMaster)
        return {routeMasterOnly, false};
    if (sameAsCard)
        return {cardOnly, false};
    return {neither, false};
}

// "24", or nothing for a subnet that did not parse.
QString PrefixText(const tcSubnet& subnet)
{
    return subnet.IsValid() ? QString::number(subnet.prefix) : QString();
}

} // namespace

bool tcSubnet::Contains(uint32_t host) const
{
    // Comparing with the bare address works because ParseSubnet stores it with the host bits
    // already cleared. With prefix 0 both sides are 0, so every host is contained.
    return IsValid() && (host & PrefixMask(prefix)) == address;
}

uint32_t PrefixMask(int prefix)
{
    // Prefix 0 must not reach the shift, since shifting a 32-bit value by 32 is undefined. Prefix
    // 24 shifts by 8 and gives 0xFFFFFF00.
    if (prefix <= 0 || prefix > 32)
        return 0;
    return kAllOnes << (32 - prefix);
}

QString MaskText(int prefix)
{
    if (prefix < kMinPrefix || prefix > kMaxPrefix)
        return QStringLiteral("<bad prefix: %1>").arg(prefix);
    return Dotted(PrefixMask(prefix));
}

bool ParseAddress(const QString& text, uint32_t& address)
{
    return TryParseDottedIpv4(text.toStdString(), address);
}

tcSubnet ParseSubnet(const QString& text)
{
    const QStringList parts = text.split('/');
    uint32_t address = 0;
    if (parts.size() != 2 || !ParseAddress(parts[0], address))
        return {};
    int prefix = -1;
    uint32_t mask = 0;
    // The dotted form is tried first; a plain "24" is no dotted address and is read as a prefix
    // length below.
    if (ParseAddress(parts[1], mask)) {
        prefix = MaskPrefix(mask);
    } else {
        bool ok = false;
        const int number = parts[1].toInt(&ok);
        // Rejects what toInt would let through, such as "+8" or " 8", and also longer spellings
        // such as "024".
        const bool digitsOnly = !parts[1].isEmpty() && parts[1].size() <= 2 &&
                                std::all_of(parts[1].begin(), parts[1].end(),
                                            [](QChar c) { return c >= '0' && c <= '9'; });
        if (ok && digitsOnly && number <= 32)
            prefix = number;
    }
    if (prefix < 0)
        return {};
    return {address & PrefixMask(prefix), prefix};
}

QList<int> FreeTrellIds(const QList<int>& used, int limit)
{
    QList<int> ids;
    // A limit of 0 or less gives an empty list, and used ids outside the range have no effect.
    for (int id = kFirstTrellId; id <= kLastTrellId && ids.size() < limit; ++id) {
        if (!used.contains(id))
            ids.append(id);
    }
    return ids;
}

std::vector<tcSignalTemplate> OfferedTemplates(const IddTlnxLocator::tcDevInfo& record)
{
    bool ok = false;
    const int count = record.GetDetail("NumTemplates").toQString().toInt(&ok);
    std::vector<tcSignalTemplate> templates;
    if (!ok || count <= 0)
        return templates;
    const tcDynArray<IddTlnxLocator::tcDetail>& details = record.GetDetails();
    for (int32_t i = 0; i < details.count; ++i) {
        const int number = TemplateKeyNumber(details.data[i].key.toQString());
        const bool known =
            std::any_of(templates.begin(), templates.end(),
                        [&](const tcSignalTemplate& t) { return t.number == number; });
        // The first detail of a key is the one a look-up by key finds.
        if (number >= 1 && number <= count && !known)
            templates.push_back({number, details.data[i].value.toQString()});
    }
    // The details come in the record's order, not by number. Numbers are unique by now, so the
    // unstable sort cannot change the result.
    std::sort(
        templates.begin(), templates.end(),
        [](const tcSignalTemplate& a, const tcSignalTemplate& b) { return a.number < b.number; });
    return templates;
}

int TemplateNumber(const std::vector<tcSignalTemplate>& templates, const QString& text)
{
    // If several templates share a text, the first in the list wins; in a list from
    // OfferedTemplates that is the lowest number.
    for (const tcSignalTemplate& offered : templates) {
        if (offered.text == text)
            return offered.number;
    }
    return 0;
}

// The order must follow teRow, as Verify fills its rows by those indices.
const std::array<const char*, tcInitializeNetwork::kRowCount> tcInitializeNetwork::kRowNames = {
    "Device IP Validity",  "Device IP in Subnet", "Device IP Collision",
    "Subnet Consistency",  "Gateway Validity",    "Gateway in Subnet",
    "Gateway Consistency", "Route Master Info",   "Helmsview Info"};

// A host with empty texts yields "/", which parses to an invalid subnet. m_referenceHost reads
// m_routeMasterKnown, so that member must stay declared before it in the class.
tcInitializeNetwork::tcInitializeNetwork(int routeMasterId, const tcHost& routeMaster,
                                         const tcHost& card, const QString& unitIp)
    : m_routeMasterId(routeMasterId), m_routeMaster(routeMaster), m_card(card),
      m_routeMasterSubnet(ParseSubnet(routeMaster.ip + '/' + routeMaster.mask)),
      m_cardSubnet(ParseSubnet(card.ip + '/' + card.mask)),
      m_routeMasterKnown(!routeMaster.ip.isEmpty()),
      m_referenceHost(m_routeMasterKnown ? routeMaster.ip : card.ip), m_unitIp(unitIp)
{}

void tcInitializeNetwork::Suggest()
{
    m_working = m_routeMasterKnown ? m_routeMasterSubnet : m_cardSubnet;
    m_suggested = m_working;
    m_suggestedGateway = m_routeMasterKnown ? m_routeMaster.gateway : m_card.gateway;
    // Goes through the same setters as typed text, so suggested values get the same validity
    // checks.
    SetGatewayText(m_suggestedGateway);
    SetDeviceIpText(m_unitIp);
}

void tcInitializeNetwork::Apply(bool useSuggested, int trellId, int prefix)
{
    if (!useSuggested) {
        if (prefix >= kMinPrefix && prefix <= kMaxPrefix)
            m_working = ParseSubnet(m_referenceHost + '/' + MaskText(prefix));
        return;
    }
    m_deviceAddressValid = SuggestedDeviceAddress(trellId, m_deviceAddress);
    // Without a suggestion the text is empty and the flag false, which blocks IsSendable.
    // m_deviceAddress then keeps its earlier number, so it may be used only while the flag is
    // true.
    m_deviceIpText = m_deviceAddressValid ? Dotted(m_deviceAddress) : QString();
    m_working = m_suggested;
    SetGatewayText(m_suggestedGateway);
}

bool tcInitializeNetwork::SuggestedDeviceAddress(int trellId, uint32_t& address) const
{
    if (trellId <= 0)
        return false;
    uint32_t base = 0;
    uint32_t suggestion = 0;
    if (m_routeMasterKnown) {
        if (!ParseAddress(m_routeMaster.ip, base))
            return false;
        // Units number their addresses as their ids: the route master's address minus its id is
        // the address of id 0. Modulo 2^32, as the sum of any two addresses.
        suggestion = base + static_cast<uint32_t>(trellId) - static_cast<uint32_t>(m_routeMasterId);
    } else {
        if (!m_working.IsValid())
            return false;
        suggestion = m_working.address + static_cast<uint32_t>(trellId);
        const uint32_t broadcast = m_working.address | ~PrefixMask(m_working.prefix);
        if (!m_working.Contains(suggestion) || suggestion == broadcast)
            return false;
    }
    if (suggestion == 0 || suggestion == kAllOnes)
        return false;
    address = suggestion;
    return true;
}

void tcInitializeNetwork::SetDeviceIpText(const QString& text)
{
    // The text is kept even when it does not parse, so DeviceIpText returns exactly what was
    // entered.
    m_deviceIpText = text;
    m_deviceAddressValid =
        ParseAddress(text, m_deviceAddress) && m_deviceAddress != 0 && m_deviceAddress != kAllOnes;
}

void tcInitializeNetwork::SetGatewayText(const QString& text)
{
    m_gatewayText = text;
    m_gatewayValid = ParseAddress(text, m_gateway) && m_gateway != kAllOnes;
}

tcInitializeNetwork::tlRows tcInitializeNetwork::Verify(const QString& collision) const
{
    tlRows rows;
    // Without a valid address the subnet and collision checks have nothing to test, so all three
    // rows fail together.
    if (!m_deviceAddressValid) {
        for (int row : {kRowDeviceIpValidity, kRowDeviceIpInSubnet, kRowDeviceIpCollision})
            rows[row] = {QStringLiteral("Not valid"), false};
    } else {
        rows[kRowDeviceIpValidity] = {QStringLiteral("ok"), true};
        rows[kRowDeviceIpInSubnet] = m_working.Contains(m_deviceAddress)
                                         ? tcVerification{QStringLiteral("ok"), true}
                                         : tcVerification{QStringLiteral("Not in subnet"), false};
        rows[kRowDeviceIpCollision] = collision.isEmpty()
                                          ? tcVerification{QStringLiteral("ok"), true}
                                          : tcVerification{collision, false};
    }

    // Only prefix lengths are compared, not network addresses. The IsValid test is needed because
    // subnets that did not parse share prefix -1 and would otherwise count as equal.
    rows[kRowSubnetConsistency] =
        Consistency(m_working.IsValid() && m_working.prefix == m_routeMasterSubnet.prefix,
                    m_working.IsValid() && m_working.prefix == m_cardSubnet.prefix,
                    QStringLiteral("Different from Helmsview Subnet Mask"),
                    QStringLiteral("Different from Route Master Subnet Mask"),
                    QStringLiteral("Different from Route Master and Helmsview Subnet Masks"));

    if (!m_gatewayValid) {
        for (int row : {kRowGatewayValidity, kRowGatewayInSubnet, kRowGatewayConsistency})
            rows[row] = {QStringLiteral("Not Valid"), false};
    } else {
        rows[kRowGatewayValidity] = {QStringLiteral("ok"), true};
        rows[kRowGatewayInSubnet] = m_working.Contains(m_gateway)
                                        ? tcVerification{QStringLiteral("ok"), true}
                                        : tcVerification{QStringLiteral("Not in Subnet"), false};
        // Gateways are compared as texts, so the spelling must match the host's exactly.
        rows[kRowGatewayConsistency] =
            Consistency(m_gatewayText == m_routeMaster.gateway, m_gatewayText == m_card.gateway,
                        QStringLiteral("Different from Helmsview Gateway"),
                        QStringLiteral("Different from Route Master Gateway"),
                        QStringLiteral("Different from Route Master and Helmsview Gateways"));
    }

    // The three texts go into one arg call, which replaces their markers in a single pass; a "%"
    // sequence inside a reported text is thus not taken for a marker. If the mask did not parse,
    // nothing follows the slash.
    rows[kRowRouteMasterInfo] =
        m_routeMaster.ip.isEmpty()
            ? tcVerification{QStringLiteral("Not found"), false}
            : tcVerification{QStringLiteral("TRID: %1, IP: %2/%3, Gateway: %4")
                                 .arg(m_routeMasterId)
                                 .arg(m_routeMaster.ip, PrefixText(m_routeMasterSubnet),
                                      m_routeMaster.gateway),
                             true};
    rows[kRowHelmsviewInfo] =
        m_card.ip.isEmpty()
            ? tcVerification{QStringLiteral("Not found"), false}
            : tcVerification{QStringLiteral("IP: %1/%2, Gateway: %3")
                                 .arg(m_card.ip, PrefixText(m_cardSubnet), m_card.gateway),
                             true};
    return rows;
}
