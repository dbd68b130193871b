#pragma once

#include <QAbstractTableModel>
#include <QString>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class tcAppGlobalBase;
class tcHubReader;
struct tcCircuitSigRec;
struct tcSigChannel;

// One wire of a unit and what uses it.
struct tcWireInfoRow
{
    static constexpr uint32_t kFree = 0xFFFF;

    int card = 0;
    int circuit = 0;
    // The first signal on the wire; kFree when none uses it.
    uint32_t sigId = kFree;
    // The names of the signals on the wire joined by ", ", or "<free>".
    QString assigned;
    // The width code of the first signal; 0 for a free wire.
    uint8_t width = 0;
    // What the unit reported for the wire; empty when nothing.
    QString details;
};

// The wires of one unit in one direction, in the order they were built: those that signals use
// first, in the order the database lists the signals' channels, then the free ones in the order of
// the unit's wire list. Wire names are worked out from the unit's proxy when shown, so a unit that
// is gone shows none. Nothing is edited in place. GUI thread only.
class tcModelWireInfo : public QAbstractTableModel
{
public:
    enum teColumn {
        kColCard,
        kColCircuit,
        kColDetails,
        kColWire,
        kColSigId,
        kColWidth,
        kColAssigned,
        kColumnCount
    };
    // The signal id (kFree for a free wire), and card << 16 | circuit as an unsigned number.
    enum teRole : int {
        kRoleSigId = Qt::UserRole,
        kRoleWire,
    };
    static constexpr int kSources = 1;
    static constexpr int kDestinations = 0;

    // The details texts of one direction, by (card, circuit), as the unit proxy keeps them.
    using tDetails = std::map<std::pair<uint8_t, uint16_t>, std::string>;

    tcModelWireInfo(const tcHubReader& units, const tcAppGlobalBase& app, int direction,
                    QObject* parent = nullptr);

    // The rows of one unit: a row per used wire (several signals on one wire share it; its id and
    // width are those of the first), then a free row per wire of `wires` no signal uses, each with
    // its details text.
    [[nodiscard]] static std::vector<tcWireInfoRow>
    BuildRows(const std::vector<tcSigChannel>& wires, const tDetails& details,
              const std::vector<tcCircuitSigRec>& assignments);

    // Replaces every row, announcing the removal and the insertion; an empty list leaves the
    // model empty, since the old rows belong to the unit shown before.
    void SetRows(int unitId, std::vector<tcWireInfoRow> rows, bool showDetails);
    void Clear();

    int UnitId() const { return m_unitId; }
    int Direction() const { return m_direction; }
    // The unit has reported details for the direction.
    bool ShowDetails() const { return m_showDetails; }
    const std::vector<tcWireInfoRow>& Rows() const { return m_rows; }

    // The name of the row's wire by the device type and set of its signal, or the unit's own name
    // for the card and circuit of a free wire; empty while the unit is unknown.
    QString WireName(const tcWireInfoRow& row) const;
    // The cell's text as the table shows it; empty outside the columns.
    QString DisplayText(const tcWireInfoRow& row, int column) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    const tcHubReader& m_units;
    const tcAppGlobalBase& m_app;
    int m_unitId = -1;
    const int m_direction;
    bool m_showDetails = false;
    std::vector<tcWireInfoRow> m_rows;
};
