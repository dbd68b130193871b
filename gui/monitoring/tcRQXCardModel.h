#pragma once

#include "common/core/DeviceMessages.h"
#include "gui/monitoring/tcDeviceSortProxy.h"
#include "gui/monitoring/tcDeviceTableModel.h"

#include <string>

class tcHubReader;

// One RQX card of a unit, known by its location text within the unit (compared byte for byte, so
// locations that differ only in case are two cards).
struct tcRQXCardRow
{
    int trellId = 0;
    tcIddK7Gui::tcRQXInfo card;

    const std::string& Key() const { return card.location; }
};

// The "RQX Cards" table: status, host unit, location, address, versions, link and flags of every
// card the units report. "Status" is the card's online flag only while its unit is linked. GUI
// thread only; the units' face and the preferences outlive it.
class tcRQXCardModel : public tcDeviceTableModel<tcRQXCardRow>
{
public:
    enum teColumn : int {
        kColStatus = 0,
        kColTrell,
        kColLocation,
        kColAddress,
        kColMac,
        kColHwVersion,
        kColDeviceId,
        kColActiveLink,
        kColStatus1,
        kColStatus2,
        kColIgmpRate,
        kColState,
        kColumnCount
    };

    tcRQXCardModel(const tcHubReader& units, const tcPrefManager* prefs, QObject* parent);

    // The unit's link came up or went down: its rows' "Status" is read again.
    void LinkChanged(int trellId);

protected:
    std::optional<uint32_t> AddressAt(int row) const override;
    QVariant CellData(int row, int column, int role) const override;

private:
    const tcHubReader& m_units;
};

class tcRQXCardSortFilterProxyModel : public tcDeviceSortProxy
{
public:
    explicit tcRQXCardSortFilterProxyModel(QObject* parent)
        : tcDeviceSortProxy(tcRQXCardModel::kColAddress, parent)
    {}
};
