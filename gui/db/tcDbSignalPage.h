#pragma once

#include "common/core/SignalRecords.h"

#include <QString>

#include <cstdint>
#include <vector>

class tcAppGlobalBase;
class tcDbController;
class tcDbListener;
class tcDbUnitLookup;

// The details dock's description of one source or destination: identity, channels and circuits,
// meter stream, AES67 visibility, aliases, lock, silence and AES error state, the operators' notes,
// what it is connected to, its logic circuits and its AES67 streams. It reads the system database,
// the units through the hub's look-up and the notes through the database's listener. Paragraphs
// are of the classes head1, head2 and detail, whose styles the dock supplies. Every text that
// comes from a unit, a file or an operator is escaped. GUI thread only.
class tcDbSignalPage
{
public:
    // `listener` may be null: then no signal has notes.
    tcDbSignalPage(tcDbController& db, const tcDbUnitLookup& units, const tcDbListener* listener,
                   tcAppGlobalBase& app);

    // Direction 1 describes a source, any other value a destination. Empty when the signal has no
    // row.
    [[nodiscard]] QString Build(uint32_t direction, uint32_t id);

    // "3.0.0.17 (00C00011)" with `dotted`, else "00C00011 (3.0.0.17)".
    [[nodiscard]] static QString SigIdPairText(uint32_t id, bool dotted);
    // "<br>Meter Stream: " ("Meter Stream*" for device types above the PC driver) and the meter
    // location text; empty for a logic-only signal.
    [[nodiscard]] static QString MeterStreamHtml(const tcSignal& signal, bool source);

private:
    void WriteSource(const tcSrcSignal& source);
    void WriteDestination(const tcDstSignal& destination);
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
    const tcDbUnitLookup& m_units;
    const tcDbListener* m_listener;
    tcAppGlobalBase& m_app;
    QString m_html;
};
