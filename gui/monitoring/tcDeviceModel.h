#pragma once

#include "gui/monitoring/tcDeviceModelBase.h"
#include "gui/monitoring/tcSysViewSortProxy.h"

#include <QList>
#include <QString>

#include <cstdint>

class tcHubReader;
class tcSquare;

// One device attached to a unit, of any kind, as its unit reported it when the row was made.
struct tcDeviceRow
{
    enum teType : int {
        kSurface = 0,
        kPeripheral = 1,
        kAes67 = 2,
        kOrq = 3,
        kRqxCard = 4,
    };

    int type = kSurface;
    // Connected or present; AES67 devices report no state and are always false.
    bool status = false;
    QString name;
    // 0 for the kinds that have no id.
    int id = 0;
    // IPv4, first octet in the most significant byte.
    uint32_t ip = 0;
    // The unit the device belongs to.
    int host = 0;

    // "Surface", "Peripheral", "AES67", "ORQ" or "RQX Card"; empty for another number.
    static QString TypeName(int type);
};

// Every device the unit reports, in the order the devices page lists them: its directly attached
// surface when the unit handles one, then its connected surfaces, peripheral devices, AES67
// devices, ORQ connections and RQX cards, each list in the order the unit's proxy keeps it.
QList<tcDeviceRow> UnitDeviceRows(const tcSquare& square);

// The "Devices" table of the System View: every device of every unit with its host unit. The rows
// are a snapshot taken when the page fills; only the host unit's name and colour are read at
// display time, so a unit that left shows an empty "Host Trell". GUI thread only; `units` and
// `prefs` outlive the model, `prefs` may be null.
class tcDeviceModel : public tcDeviceModelBase
{
public:
    enum teColumn : int {
        kColStatus = 0,
        kColType,
        kColName,
        kColId,
        kColAddress,
        kColHost,
        kColumnCount
    };
    // kRoleAddress (256) carries the address; these follow it.
    static constexpr int kRoleHost = kRoleAddress + 1;
    static constexpr int kRoleType = kRoleAddress + 2;

    tcDeviceModel(const tcHubReader& units, const tcPrefManager* prefs, QObject* parent);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;

    // One insertion per row, as the fill reads the units.
    void AppendRow(const tcDeviceRow& row);
    void RemoveAllRows();
    const tcDeviceRow& At(int row) const { return m_rows[row]; }

protected:
    int HostTrellAt(int row) const override;
    std::optional<uint32_t> AddressAt(int row) const override;
    QVariant CellData(int row, int column, int role) const override;
    QVariant RowRoleData(int row, int role) const override;

private:
    const tcHubReader& m_units;
    QList<tcDeviceRow> m_rows;
};

// Sorts "IP Address" by the address as a number and, while its filter is on, hides the rows of
// the excluded device types (read from kRoleType of the "Type" column).
class tcDeviceSortFilterProxyModel : public tcSysViewSortProxy
{
public:
    explicit tcDeviceSortFilterProxyModel(QObject* parent);

    bool FilterOn() const { return m_filterOn; }
    const QList<int>& ExcludedTypes() const { return m_excludedTypes; }
    // Each re-filters.
    void SetFilterOn(bool on);
    void SetExcludedTypes(const QList<int>& types);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    bool m_filterOn = false;
    QList<int> m_excludedTypes;
};
