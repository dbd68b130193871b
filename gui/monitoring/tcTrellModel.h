#pragma once

#include "gui/widgets/tcPageContext.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QList>

#include <array>
#include <cstdint>

class tcSquare;

// The units of the System View's "Trells" page: one row per unit id, every cell read from the
// unit's proxy at each request, so the page shows the units' current values for the units it
// listed at its last fill. A unit the hub no longer knows keeps its row with every cell empty.
//
// The two signal counts come from the system database once per fill (SetIds), not per cell:
// sorting by them then compares numbers instead of running two queries per comparison.
class tcTrellModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum teColumn : int {
        kColStatus,
        kColId,
        kColName,
        kColType,
        kColIpAddress,
        kColSubnet,
        kColGateway,
        kColMac,
        kColRouteMaster,
        kColClockMaster,
        kColSlaveMode,
        kColActiveCpu,
        kColSpareCpu,
        kColIoPcbId,
        kColNumDsps,
        kColSurface,
        kColMixerIn,
        kColMixerOut,
        kColSwVersion,
        kColFpgaVersion,
        kColIoBoardRev,
        kColNumDst,
        kColNumSrc,
        kColRxBuffering,
        kColSurfaces,
        kColAes67Devices,
        kColPeripherals,
        kColOrqConnections,
        kColGuiConnections,
        kColProxyPort,
        kColProxyLoad,
        kColProxyId,
        kColumnCount
    };
    enum teRole : int {
        // The announced IPv4 address, host order, unsigned.
        kRoleIp = Qt::UserRole,
        kRoleId = Qt::UserRole + 1,
        // Primary 110, secondary 100, the clock preference, or -1 without one; signed.
        kRoleClockKey = Qt::UserRole + 2,
    };

    // A group of columns the page switches on and off together; group 0 is always shown.
    struct tcColumnGroup
    {
        uint8_t group;
        uint8_t column;
        Qt::GlobalColor colour;
    };
    static constexpr uint8_t kEndOfGroups = 255;
    // One entry per column in column order, ended by {255, 255}.
    static const std::array<tcColumnGroup, kColumnCount + 1> kColumnGroups;
    // The colour of the group of `column`.
    static QColor GroupColour(int column);

    tcTrellModel(const tcPageContext& context, QObject* parent = nullptr);

    // Appends a row per id in one insertion, and takes both signal counts of each unit.
    void SetIds(const QList<int>& ids);
    // Removes every row.
    void Clear();
    const QList<int>& Ids() const { return m_ids; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    struct tCounts
    {
        int destinations = 0;
        int sources = 0;
    };

    QVariant Display(const tcSquare& unit, int column) const;

    const tcPageContext m_context;
    QList<int> m_ids;
    QHash<int, tCounts> m_counts;
};
