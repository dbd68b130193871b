#pragma once

#include "common/core/AudioMessages.h"
#include "common/core/DeviceMessages.h"
#include "gui/appbase/tcSigDbRec.h"
#include "gui/db/tcCircuitSigRec.h"
#include "gui/db/tcDbColumn.h"
#include "gui/db/tcDbCondition.h"
#include "gui/db/tcDbListener.h"
#include "gui/db/tcDbOrdering.h"
#include "gui/db/tcDbXpNotifier.h"
#include "gui/db/tcLioDbRec.h"
#include "gui/db/tcStreamRow.h"
#include "gui/db/tcXpFilter.h"
#include "gui/db/tcXpView.h"

#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class tcDbSignalReader;

// The in-memory system database that mirrors every unit's signals, streams, logic I/O, silence
// detection and visibility, and the views database file of saved crosspoint filters and views.
// One instance per process; everything runs on the GUI thread, so nothing is locked. Failures are
// written to the warning log (k7.db) only, and each operation then gives its neutral value.
class tcDbController
{
public:
    static constexpr const char* kSystemConnection = "systemDB";
    static constexpr const char* kViewsConnection = "TLNX-Views.db";
    static constexpr const char* kViewsFileName = "TLNX-Views.db";

    // The process-wide instance, created on first use and destroyed at exit.
    static tcDbController& GetInstance();

    tcDbController(const tcDbController&) = delete;
    tcDbController& operator=(const tcDbController&) = delete;

    // Opens the system database in memory and the views file "TLNX-Views.db" in `viewsFolder`, and
    // creates every table and index. True only when both opened; a connection that did not open
    // gets no tables. Start-up calls it once; after Close it may run again.
    bool Initialize(const QString& viewsFolder);
    // Closes both connections and forgets them, so Initialize can run again. The statements kept
    // on the system connection go first, or it would not close; a connection that does not close
    // is written to the warning log.
    void Close();

    // The connections, for pages and models that run their own queries.
    QSqlDatabase& SystemDb() { return m_systemDb; }
    QSqlDatabase& ViewsDb() { return m_viewsDb; }

    // Surface Internal signals (device type 7) are written by the signal list updates and offered
    // among the signal groups; off until start-up turns it on ("-showSigGroupSurfInt").
    void SetShowSurfaceInternal(bool show) { m_showSurfaceInternal = show; }
    bool ShowSurfaceInternal() const { return m_showSurfaceInternal; }

    // Where status changes, written chunks and removals are passed on.
    void SetListener(tcDbListener* listener) { m_notifier.SetListener(listener); }
    const tcDbXpNotifier& XpNotifier() const { return m_notifier; }

    // Per-signal look-ups (tcDbSignalLookups). Direction 1 reads sources, any other value
    // destinations; each falls back to its default when the statement fails or finds no row.
    [[nodiscard]] bool IsSquareSignal(uint32_t direction, uint32_t unit, uint32_t id);
    // The lowest free number of a device type and set on a unit, -1 when 1 to 510 are all taken;
    // kind code 0xFFFE searches device type 2, set 1 whatever was passed.
    [[nodiscard]] int GetFreeSigOffset(uint32_t direction, uint32_t unit, uint32_t kindCode,
                                       uint32_t deviceType, uint32_t set);
    // "<unknown>" for 0xFFFF or a missing row.
    [[nodiscard]] QString GetSignalName(uint32_t direction, uint32_t id);
    [[nodiscard]] QString GetSignalLocation(uint32_t direction, uint32_t id);
    // -1 for 0xFFFF or a missing row.
    [[nodiscard]] int GetSignalWidth(uint32_t direction, uint32_t id);
    // Direction 1: the first destination the source feeds, translators left out. Otherwise the
    // destination's connected source. -1 when there is none.
    [[nodiscard]] int64_t GetConnectedSignal(uint32_t direction, uint32_t id);
    // The signal that uses a logic circuit, -1 when none.
    [[nodiscard]] int64_t GetLioSigId(uint32_t remoteUnit, uint32_t card, uint32_t circuit);
    [[nodiscard]] int GetLioFunction(uint32_t id, uint32_t direction, uint32_t card,
                                     uint32_t circuit, uint32_t remoteUnit);
    // Of the signal's first stream; 50100 and 100 when it has none.
    [[nodiscard]] int GetStreamPort(uint32_t direction, uint32_t id);
    [[nodiscard]] int GetStreamPayloadType(uint32_t direction, uint32_t id);
    // The translator destination the source feeds, 0xFFFF when none.
    [[nodiscard]] uint32_t GetTransDstBySrc(uint32_t srcId);
    // Fills `item` from the signal's row; false, with `item` untouched, when there is none.
    [[nodiscard]] bool GetDBSignalItem(uint32_t direction, uint32_t id, tcSigDbRec& item);
    // "LIO Only", "Mono" (or "MonoSum"), "Stereo", "Surround 5.1" or "<unknown>".
    static QString GetWidthName(const tcSigDbRec& item);

    // Remove the logic circuit and stream rows of one signal ahead of writing them again, with the
    // statements of tcDbLioStreamWriter; a failure is not reported.
    void DeleteSignalLios(uint32_t id, uint32_t direction);
    void DeleteSignalStreams(uint32_t id, uint32_t direction);

    // Status the units announce (tcDbStatusWriter). The crosspoint dialogs hear of it even when
    // the write failed.
    // False when the statement failed; a row that does not exist is no failure.
    bool DstStatusUpdate(uint32_t dstId, uint32_t srcId, uint8_t locked, uint8_t alias);
    bool SrcStatusUpdate(uint32_t srcId, uint32_t lioControlDst, uint8_t alias, uint32_t stream0,
                         uint32_t streamOffsets);
    // Also writes the numbers and offsets of streams 0 and 1.
    bool SrcStatusUpdate(uint32_t srcId, uint32_t lioControlDst, uint8_t alias, uint32_t stream0,
                         uint32_t stream1, uint32_t streamOffsets);

    // Silence detection of one destination. Get: an id of 0xFFFFFFFF is true with `entry`
    // untouched; false when the destination has no settings. Set: one row per destination.
    [[nodiscard]] bool GetSilenceDetect(uint32_t dstId, tcIddK7Gui::tcSilenceEntry& entry);
    bool SetSilenceDetect(const tcIddK7Gui::tcSilenceEntry& entry);

    // Counts; 0 when the statement fails or finds nothing.
    [[nodiscard]] int GetTotalNumSignals(uint32_t direction);
    [[nodiscard]] int GetTotalNumSignalsWidth(uint32_t direction, uint32_t width);
    // distinct 1: sources in use; otherwise connected destinations.
    [[nodiscard]] int GetTotalNumSignalsConnected(uint8_t distinct);
    [[nodiscard]] int GetTotalNumSignalsSilence();
    [[nodiscard]] int GetTotalNumSignalsAesErrorDetect();
    [[nodiscard]] int GetNumSignals(uint32_t direction, uint32_t unit);
    // Free translator destinations of a set on every unit but `unit` (all units for 0).
    [[nodiscard]] int GetTranslatedDstSigNumAvailable(uint32_t set, uint32_t unit);
    // Connected translator destinations of a set on `unit` (all units for 0).
    [[nodiscard]] int GetTranslatedDstSigNumUsed(uint32_t set, uint32_t unit);
    // Rows with an alias base: those that are their own base, and the aliases.
    void CountAliases(uint32_t direction, uint32_t& aliasBases, uint32_t& aliases);

    // Deletes the rows of one system table: all of them, or those of one unit.
    void clear_sys_table(const QString& table);
    void clear_sys_table(const QString& table, uint32_t unit);
    // Empties the nine system tables.
    void ClearSystemTables();
    // Deletes every row of one unit and makes the crosspoint dialogs rebuild their headers.
    void RemoveSquare(uint32_t unit);

    // Writers of signal list chunks, of single signals and of visibility (tcDbSignalListWriter,
    // tcDbLioStreamWriter, tcDbSignalWriter, tcDbVisibility). Direction 1 is a source, given as a
    // tcSrcSignal; 0 a destination, given as a tcDstSignal.
    bool UpdateSignalList(tlSrcPList list);
    bool UpdateDstSignalList(tlDstPList list);
    bool UpdateDstTransSignalList(tlDstPList list);
    bool AddLIO(const tcSignal& record, uint32_t direction);
    bool AddStreams(const tcSignal& record, uint32_t direction);
    bool AddSignal(uint32_t direction, const tcSignal& record);
    bool AddDstTransSignal(const tcDstSignal& record);
    bool UpdateSignal(uint32_t direction, const tcSignal& record);
    void DeleteSignal(uint32_t direction, uint32_t id);
    bool UpdateVisibility(const tcIddK7Gui::tcVisibility& record);
    [[nodiscard]] bool GetVisibleSrcIds(uint32_t dstId, uint32_t yes,
                                        std::vector<uint32_t>& srcIds);
    bool UpdateAes67Visible(uint32_t direction, uint32_t id, bool visible);
    bool ClearAes67Visible(uint32_t direction, uint32_t unit);
    [[nodiscard]] bool IsAes67Visible(uint32_t direction, uint32_t id);
    [[nodiscard]] std::vector<uint32_t> GetAes67VisibleIds(uint32_t direction);

    // Reads signal rows back into records; its statements are prepared once per opened database.
    tcDbSignalReader& SignalReader();

    // Reading signals back (tcDbSignalReader). Direction 1 reads SignalsSource into a tcSrcSignal,
    // any other value SignalsDest into a tcDstSignal; a record of the other kind is left untouched.
    // FillSignal reads `row` and the signal's streams and logic circuits; GetSignal is false, with
    // `record` untouched, when the id has no row.
    void FillSignal(const QSqlRecord& row, uint32_t direction, tcSignal& record);
    [[nodiscard]] bool GetSignal(uint32_t direction, uint32_t id, tcSignal& record);
    [[nodiscard]] std::vector<tcStreamRow> GetStreamRows(uint32_t direction);
    [[nodiscard]] std::vector<tcTransDstRow> GetTransDstRows();

    // Signal list queries (tcDbSignalQueries): conditions and orderings carry no caller text into a
    // statement; a failed statement gives an empty result.
    [[nodiscard]] std::vector<tcSrcSignal> GetSrcSignals(const tcDbCondition& condition = {},
                                                         const tcDbOrdering& ordering = {});
    [[nodiscard]] std::vector<tcDstSignal> GetDstSignals(const tcDbCondition& condition = {},
                                                         const tcDbOrdering& ordering = {});
    // Empty without a condition.
    [[nodiscard]] std::vector<tcSrcSignal> GetSrcSignalList(const tcDbCondition& condition,
                                                            const tcDbOrdering& ordering = {});
    [[nodiscard]] std::vector<tcDstSignal> GetDstSignalList(const tcDbCondition& condition,
                                                            const tcDbOrdering& ordering = {});
    [[nodiscard]] std::vector<tcSigDbRec> GetSignalItems(uint32_t direction,
                                                         const tcDbCondition& condition = {},
                                                         const tcDbOrdering& ordering = {});
    // Id, direction and name only.
    [[nodiscard]] std::vector<tcSigDbRec> GetSignalNames(uint32_t direction,
                                                         const tcDbCondition& condition = {},
                                                         const tcDbOrdering& ordering = {});
    [[nodiscard]] std::vector<tcSigDbRec>
    GetSignalItemsWithCircuits(uint32_t direction, const tcDbCondition& condition = {},
                               const tcDbOrdering& ordering = {});
    [[nodiscard]] std::vector<uint32_t> GetSignalIds(uint32_t direction,
                                                     const tcDbCondition& condition = {},
                                                     const tcDbOrdering& ordering = {});
    [[nodiscard]] std::vector<uint32_t> GetConnectedIds(bool sources,
                                                        const tcDbOrdering& ordering = {});
    [[nodiscard]] std::vector<uint32_t> GetDstsBySrc(const std::vector<uint32_t>& sources,
                                                     const tcDbOrdering& ordering = {});
    [[nodiscard]] std::vector<uint32_t> GetSrcsOfDsts(const std::vector<uint32_t>& destinations,
                                                      const tcDbOrdering& ordering = {});
    [[nodiscard]] std::vector<uint32_t> GetTransDstSrcIds(uint32_t unit);
    [[nodiscard]] bool GetDBSignalItemByCircuit(uint32_t direction, uint32_t unit, uint32_t card,
                                                uint32_t circuit, tcSigDbRec& item);
    [[nodiscard]] bool GetSignalByCircuit(uint32_t direction, uint32_t unit, uint32_t card,
                                          uint32_t circuit, tcSigDbRec& item);
    [[nodiscard]] QString GetSignalWidthText(uint32_t direction, uint32_t id);

    // A unit circuit by circuit (tcDbCircuitLists).
    void GetSquareSignalsByCircuit(uint32_t unit, uint32_t direction,
                                   std::vector<tcCircuitSigRec>& out);
    [[nodiscard]] std::map<uint32_t, tcCircuitSigRec> GetSquareCircuitMap(uint32_t unit,
                                                                          uint32_t direction);
    [[nodiscard]] bool GetLiosByCircuit(uint32_t remoteUnit, uint32_t card, uint32_t circuit,
                                        std::vector<tcSigDbRec>& items);
    [[nodiscard]] std::vector<tcLioDbRec> GetRemoteLios(uint32_t unit);
    [[nodiscard]] std::map<uint32_t, std::vector<tcLioDbRec>> GetRemoteLiosByUnit();
    [[nodiscard]] std::vector<tcSigDbRec> GetConnectedDstItems(uint32_t srcId);

    // The operator's saved crosspoint filters and views in the views file (tcDbViews). Names and
    // texts reach SQL only as bound values; failures go to the warning log, after which writers
    // give false and readers false or nothing.
    bool UpdateXPFilter(const tcXpFilter& filter);
    bool UpdateXPView(const tcXpView& view);
    bool RemoveXPView(const QString& viewName);
    // Also takes the filter out of every view.
    bool RemoveXPFilter(const QString& filterName);
    // False, with `filter` untouched, when no filter has that name.
    [[nodiscard]] bool GetXPFilter(const QString& filterName, tcXpFilter& filter);
    // From a row holding the XPFilter columns; the axis selections are brought up to date.
    static void FillXPFilter(const QSqlRecord& row, tcXpFilter& filter);
    // Fill the entry of each stored name, adding the ones the map lacks.
    void GetXPFilters(std::map<QString, tcXpFilter>& filters);
    // False, with `view` untouched, when no row has that view name.
    [[nodiscard]] bool GetXPView(const QString& viewName, tcXpView& view);
    void GetXPViews(std::map<QString, tcXpView>& views);
    [[nodiscard]] QStringList GetXPViewNames();

private:
    tcDbController() = default;
    ~tcDbController();

    // First column of the first row; 0, with a line naming `who` written, when the statement
    // failed.
    int Count(const QString& text, const QVariantList& values, const char* who);

    QSqlDatabase m_systemDb;
    QSqlDatabase m_viewsDb;
    tcDbXpNotifier m_notifier;
    bool m_showSurfaceInternal = false;
    // Made on first use, dropped with the connection.
    std::unique_ptr<tcDbSignalReader> m_reader;
};
