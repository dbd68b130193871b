#pragma once

#include "common/core/SignalRecords.h"
#include "common/core/tcString.h"

#include <QString>

#include <cstdint>
#include <vector>

class tcAppGlobalBase;
class tcDbController;
class tcSquareManager;

// The details dock's description of one source or destination: identity, channels and circuits,
// meter stream, AES67 visibility, aliases, lock, silence and AES error state, the operators' notes,
// what it is connected to, its logic circuits and its AES67 streams. It reads the system database,
// the units' proxies and system state on the hub, and the notes through the database's listener.
// Paragraphs are of the classes head1, head2 and detail, whose styles the dock supplies. Every text
// that comes from a unit, a file or an operator is escaped. GUI thread only.
class tcDbSignalPage
{
public:
    tcDbSignalPage(tcDbController& db, const tcSquareManager& hub, tcAppGlobalBase& app);

    // Direction 1 describes a source, any other value a destination; a stream translator's
    // destination, which has a row of its own kind, shows its id, name and routed source. Empty
    // when the signal has no row. Without a listener on the database no signal has notes.
    [[nodiscard]] tcString GetSignalDetailHtml(uint32_t direction, uint32_t id);

    // The preferred form of the id followed by the other in brackets: "3.0.0.17 (00C00011)" when
    // the application prefers dotted ids, else "00C00011 (3.0.0.17)".
    [[nodiscard]] tcString SigIdPairText(uint32_t id) const;
    // "<br>Meter Stream: " ("Meter Stream*" for device types above the PC driver) and the meter
    // location text; empty for a logic-only signal.
    [[nodiscard]] static tcString SrcMeterStreamHtml(const tcSrcSignal& signal);
    [[nodiscard]] static tcString DstMeterStreamHtml(const tcDstSignal& signal);

private:
    [[nodiscard]] static QString MeterStreamHtml(const tcSignal& signal, bool source);
    void WriteSource(const tcSrcSignal& source);
    void WriteDestination(const tcDstSignal& destination);
    // False when the database lists no translator with that id.
    [[nodiscard]] bool WriteTranslatorDestination(uint32_t id);
    // From the title to the aliases: what both directions show before their own status lines.
    void WriteIdentity(uint32_t direction, const tcSignal& signal);
    void WriteWidth(const tcSignal& signal);
    void WriteAliases(uint32_t direction, const tcSignal& signal);
    // The AES error detection line applies to sources of units from 1.8.39 on whose first circuit
    // can detect errors.
    [[nodiscard]] static bool ShowsAesErrorDetection(const tcSrcSignal& source);
    void WriteUserInfo(const QString& text);
    void WriteConnectedDestinations(const tcSrcSignal& source);
    void WriteLioControlDestination(uint32_t dstId);
    void WriteConnectedSource(const tcDstSignal& destination);
    void WriteLios(const tcSignal& signal);
    void WriteLio(uint32_t owner, size_t index, const tcSigLio& lio);
    // `sourceId` is the source whose streams these are, 0xFFFF for a destination's.
    void WriteStreams(uint32_t sourceId, const std::vector<tcSrcStream>& streams);
    void WriteTranslation(uint32_t sourceId, const tcSrcStream& stream);
    void WriteClock(const tcSrcStream& stream);

    [[nodiscard]] QString PairText(uint32_t id) const;
    [[nodiscard]] QString PreferredId(uint32_t id) const;
    // "%s (%s)": the escaped name and the preferred form of the id.
    [[nodiscard]] QString NameAndId(const QString& name, uint32_t id) const;

    tcDbController& m_db;
    const tcSquareManager& m_hub;
    tcAppGlobalBase& m_app;
    QString m_html;
};
