#pragma once

#include "gui/signals/tcMimeQuillfaire.h"

class tcSignal;
class tcSrcSignal;
class tcDstSignal;

// What the source and destination payloads share: the signal's id, alias base, texts, wires and
// the meter stream text a meter strip subscribes with, which is built from the other fields as
// soon as they are all there.
class tcMimeSignalBase : public tcMimeQuillfaire
{
    Q_OBJECT

public:
    static constexpr const char* kFormatSrcId = "text/tlnx/signal/srcid";
    static constexpr const char* kFormatDstId = "text/tlnx/signal/dstid";
    static constexpr const char* kFormatAliasBase = "text/tlnx/signal/aliasbase";
    static constexpr const char* kFormatName = "text/tlnx/signal/name";
    static constexpr const char* kFormatLocation = "text/tlnx/signal/loc";
    static constexpr const char* kFormatAudioWires = "text/tlnx/signal/audiowires";
    static constexpr const char* kFormatLioWires = "text/tlnx/signal/liowires";
    static constexpr const char* kFormatMeterStream = "text/tlnx/signal/meterstream";
    static constexpr const char* kFormatSilence = "text/tlnx/signal/silence";

    // Also sets the id to 0xFFFF.
    void Clear() override;
    // Clears first; -1, leaving the payload cleared, unless the data is this class's payload with
    // its id format.
    [[nodiscard]] int FromMimeData(const QMimeData& data) override;
    [[nodiscard]] QMimeData* ToMimeData() const override;
    [[nodiscard]] QList<tcMimeChoice>
    FieldChoices(const QList<int>& fields, const QList<tcMimeFieldLabel>& extra) const override;
    [[nodiscard]] tcString ChoiceText(int id, const QList<tcMimeFieldLabel>& extra) const override;

    // The data carries a signal location, whatever its payload class.
    [[nodiscard]] static bool CanDecodeSignalLocation(const QMimeData& data);
    // The data is a payload of this object's class with its id format.
    [[nodiscard]] bool CanDecodeThis(const QMimeData& data) const;

    uint32_t Id() const { return m_id; }
    [[nodiscard]] tcString GetIdText() const;
    [[nodiscard]] tcString GetIdHexText() const;
    [[nodiscard]] tcString GetAliasBaseText() const;
    [[nodiscard]] tcString GetName() const;
    [[nodiscard]] tcString GetLocation() const;
    [[nodiscard]] tcString GetAudioWires() const;
    [[nodiscard]] tcString GetLioWires() const;
    [[nodiscard]] tcString GetMeterStream() const;

    // "card,circuit" of the eight channels joined by ":", each with the card of channel 1; empty
    // for the id 0xFFFF.
    [[nodiscard]] static tcString AudioWiresText(const tcSignal& record);
    // The twelve LIO entries joined by ":", "0" for one not in use.
    [[nodiscard]] static tcString LioWiresText(const tcSignal& record);

protected:
    tcMimeSignalBase(const char* className, bool destination);
    // The builders' steps up to the silence flag, which only destinations have.
    void FillHead(const tcSignal& record);
    void FillTail(const tcSignal& record);
    void SetSilence(uint16_t silence);
    uint16_t Silence() const { return m_silence; }

private:
    void BuildMeterStream();
    const char* IdFormat() const { return m_destination ? kFormatDstId : kFormatSrcId; }
    tcString FieldText(int field) const;

    bool m_destination;
    uint32_t m_id = 0xFFFF;
    uint32_t m_aliasBase = 0;
    uint16_t m_silence = 0;
    tcString m_name;
    tcString m_location;
    tcString m_audioWires;
    tcString m_lioWires;
    tcString m_meterStream;
};

class tcMimeSignalSrc : public tcMimeSignalBase
{
    Q_OBJECT

public:
    tcMimeSignalSrc();

    [[nodiscard]] static bool canDecode(const QMimeData& data);
    // Null for a null record.
    [[nodiscard]] static QMimeData* CreateMimeData(const tcSrcSignal* record);
};

class tcMimeSignalDst : public tcMimeSignalBase
{
    Q_OBJECT

public:
    tcMimeSignalDst();

    [[nodiscard]] static bool canDecode(const QMimeData& data);
    // Null for a null record.
    [[nodiscard]] static QMimeData* CreateMimeData(const tcDstSignal* record);
    [[nodiscard]] tcString GetSilenceText() const;
};
