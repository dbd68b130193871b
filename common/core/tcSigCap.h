#pragma once

#include "common/core/SignalRecords.h"
#include "common/core/tcTrellInfo.h"

#include <cstdint>

// Where the capability rules find what they know about units and signals: the unit hub knows the
// units' announcements, the system database the signals. Implementations are called on the thread
// that asks the question (the GUI thread).
class tcSigCapLookup
{
public:
    virtual ~tcSigCapLookup() = default;

    // Copies the unit's information; false, with `info` untouched, for a unit the hub lacks.
    [[nodiscard]] virtual bool GetTrellInfo(uint32_t unitId, tcTrellInfo& info) const = 0;
    [[nodiscard]] virtual bool LookupSrc(uint32_t id, tcSrcSignal& out) const = 0;
    [[nodiscard]] virtual bool LookupDst(uint32_t id, tcDstSignal& out) const = 0;
};

// One signal as the capability rules see it: direction, identifier split into its parts, width and
// the first audio channel's place.
class tcSigCap
{
public:
    explicit tcSigCap(const tcSrcSignal& signal);
    explicit tcSigCap(const tcDstSignal& signal);
    tcSigCap(bool source, uint32_t id, uint8_t width);
    // A signal without channels has no first channel, so width 0 gives card and circuit 0.
    tcSigCap(bool source, uint32_t id, uint8_t width, uint32_t card, uint32_t circuit);
    virtual ~tcSigCap() = default;

    // Copies the owning unit's information; false, with `info` untouched, when it is unknown.
    [[nodiscard]] virtual bool GetTrellInfo(tcTrellInfo& info) const = 0;

    uint32_t GetId() const { return m_id; }
    uint8_t GetWidth() const { return m_width; }
    uint32_t GetUnit() const { return m_unit; }
    uint32_t GetDeviceType() const { return m_deviceType; }
    uint32_t GetSet() const { return m_set; }
    uint32_t GetNumber() const { return m_number; }
    uint32_t GetCard() const { return m_card; }
    uint32_t GetCircuit() const { return m_circuit; }

protected:
    bool m_source;
    uint32_t m_id;
    uint8_t m_width;
    uint32_t m_unit;
    uint32_t m_deviceType;
    uint32_t m_set;
    uint32_t m_number;
    uint32_t m_card;
    uint32_t m_circuit;

private:
    tcSigCap(bool source, const tcSignal& signal);
};

// The capability rules the pages use to show, hide or enable controls of one signal. Unit
// information and signals come from the look-up that the application installs with SetLookup;
// without one, no unit is known and no signal is found.
class tcSigCapGui : public tcSigCap
{
public:
    using tcSigCap::tcSigCap;

    // Installs the process-wide look-up; null removes it. The look-up must outlive its
    // installation. Install before the pages start asking, and not while they do.
    static void SetLookup(const tcSigCapLookup* lookup);

    [[nodiscard]] bool GetTrellInfo(tcTrellInfo& info) const override;
    // Reads this signal from the system database as a source / destination.
    [[nodiscard]] virtual bool LookupSrc(tcSrcSignal& out) const;
    [[nodiscard]] virtual bool LookupDst(tcDstSignal& out) const;

    bool IsTrellSet0() const;
    bool IsTrellSet0or8or125() const;
    bool HasFlag3Feature() const;
    bool IsEditable() const;
    bool IsEditableThunk() const;
    bool HasFlag400Feature() const;
    bool HasFlag2000Feature() const;
    bool HasFlag2000FeatureEx() const;
    bool HasFlag19Feature() const;
    bool IsCircuitInRange() const;
    bool IsSwAtLeast_3_6_700Src() const;
    bool IsDevType3() const;
    bool IsAES67DeviceDst() const;
    bool AES67SrcOnly(bool flag) const;
    bool IsSrcOrAES67Device() const;
    bool IsAES67DeviceNot125() const;
    bool AES67Check1(bool flag) const;
    bool AES67Check2(bool flag) const;
    bool IsSource() const;
    bool IsAES67Device() const;
    bool AES67Any(bool flag) const;

private:
    bool IsTrell() const;
    bool IsAliasSet() const;
    bool IsEditableTrellSet() const;
};
