#pragma once

#include <QList>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace IddTlnxLocator {
class tcDevInfo;
}

// The network arithmetic of initialising a unit that the locator found: subnets, masks, the
// address suggested for a Trell id, and the verification of the chosen settings against the route
// master and the program's network card. No widgets; the initialize dialog shows what it computes.
// Addresses are host-order values, the first octet most significant.

// An IPv4 subnet: its network address and prefix length; prefix -1 when it did not parse.
struct tcSubnet
{
    uint32_t address = 0;
    int prefix = -1;

    [[nodiscard]] bool IsValid() const { return prefix >= 0; }
    // False for an invalid subnet.
    [[nodiscard]] bool Contains(uint32_t host) const;
};

// The prefix lengths the mask list offers, and the one chosen when the wanted one is not offered.
constexpr int kMinPrefix = 1;
constexpr int kMaxPrefix = 32;
constexpr int kDefaultPrefix = 24;

// The mask with `prefix` leading one bits; 0 outside 0..32.
[[nodiscard]] uint32_t PrefixMask(int prefix);
// "255.255.255.0" for 24; "<bad prefix: %1>" outside 1..32.
[[nodiscard]] QString MaskText(int prefix);
// "address/prefix" or "address/dotted mask", both parts dotted decimal; a mask whose one bits are
// not contiguous, or any other text, gives an invalid subnet.
[[nodiscard]] tcSubnet ParseSubnet(const QString& text);
// The dotted address; false for any other text.
[[nodiscard]] bool ParseAddress(const QString& text, uint32_t& address);

// The Trell ids a new unit may take, from the lowest up: those of 1 to 1021 that no unit in
// `used` has, at most `limit` of them.
constexpr int kFirstTrellId = 1;
constexpr int kLastTrellId = 1021;
[[nodiscard]] QList<int> FreeTrellIds(const QList<int>& used, int limit);

// A signal template a unit offers: its number (the n of the detail "template_n") and its text.
struct tcSignalTemplate
{
    int number = 0;
    QString text;
};
// The templates the record holds, by ascending number: each detail "template_n" with n from 1 to
// the record's "NumTemplates". Only the details the record holds are walked, so an announced count
// costs nothing however large it is; a record without a positive count offers none.
[[nodiscard]] std::vector<tcSignalTemplate>
OfferedTemplates(const IddTlnxLocator::tcDevInfo& record);
// The number of the first template whose text is `text`; 0 when none is.
[[nodiscard]] int TemplateNumber(const std::vector<tcSignalTemplate>& templates,
                                 const QString& text);

// One row of the verification table: its status text, and whether it shows the good picture.
struct tcVerification
{
    QString status;
    bool good = true;
};

// The network settings of the unit being initialised, suggested or typed, and their checks.
class tcInitializeNetwork
{
public:
    enum teRow {
        kRowDeviceIpValidity,
        kRowDeviceIpInSubnet,
        kRowDeviceIpCollision,
        kRowSubnetConsistency,
        kRowGatewayValidity,
        kRowGatewayInSubnet,
        kRowGatewayConsistency,
        kRowRouteMasterInfo,
        kRowHelmsviewInfo,
        kRowCount
    };
    using tlRows = std::array<tcVerification, kRowCount>;
    // The names of the rows, in row order.
    static const std::array<const char*, kRowCount> kRowNames;

    // A host's address texts; empty where not known.
    struct tcHost
    {
        QString ip;
        QString mask;
        QString gateway;
    };

    tcInitializeNetwork() = default;
    // `routeMaster` empty when no route master is known; `unitIp` the unit's current address text.
    tcInitializeNetwork(int routeMasterId, const tcHost& routeMaster, const tcHost& card,
                        const QString& unitIp);

    // Takes the route master's network (else the card's) as working and suggested subnet, and its
    // gateway as the gateway; the device address becomes the unit's current one.
    void Suggest();
    // Suggested: the device address of `trellId` (none for 0), the suggested subnet and gateway.
    // Custom: the working subnet becomes the reference host's with the mask of `prefix`, when
    // `prefix` is one; the typed address and gateway stay.
    void Apply(bool useSuggested, int trellId, int prefix);
    // What the operator typed; parsed at once.
    void SetDeviceIpText(const QString& text);
    void SetGatewayText(const QString& text);

    // Route master's address + (id - route master's id); with no route master known, the working
    // subnet's network address + id. False when that is no usable host address (0.0.0.0,
    // 255.255.255.255) or, without a route master, not a host of the subnet.
    [[nodiscard]] bool SuggestedDeviceAddress(int trellId, uint32_t& address) const;

    [[nodiscard]] const QString& DeviceIpText() const { return m_deviceIpText; }
    [[nodiscard]] uint32_t DeviceAddress() const { return m_deviceAddress; }
    // A dotted address that is neither 0.0.0.0 nor 255.255.255.255.
    [[nodiscard]] bool DeviceAddressValid() const { return m_deviceAddressValid; }
    [[nodiscard]] const QString& GatewayText() const { return m_gatewayText; }
    [[nodiscard]] uint32_t Gateway() const { return m_gateway; }
    // A dotted address other than 255.255.255.255; 0.0.0.0 is a unit without a gateway.
    [[nodiscard]] bool GatewayValid() const { return m_gatewayValid; }
    [[nodiscard]] const tcSubnet& WorkingSubnet() const { return m_working; }
    // What may be sent: a valid address and gateway.
    [[nodiscard]] bool IsSendable() const { return m_deviceAddressValid && m_gatewayValid; }

    // The rows of the verification table; `collision` describes another unit at the device address,
    // empty when there is none.
    [[nodiscard]] tlRows Verify(const QString& collision) const;

private:
    int m_routeMasterId = 0;
    tcHost m_routeMaster;
    tcHost m_card;
    tcSubnet m_routeMasterSubnet;
    tcSubnet m_cardSubnet;
    bool m_routeMasterKnown = false;
    QString m_referenceHost;
    QString m_unitIp;
    tcSubnet m_working;
    tcSubnet m_suggested;
    QString m_suggestedGateway;
    QString m_gatewayText;
    uint32_t m_gateway = 0;
    bool m_gatewayValid = false;
    QString m_deviceIpText;
    uint32_t m_deviceAddress = 0;
    bool m_deviceAddressValid = false;
};
