#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>

#include <cstdint>

class tcMeterMgr;
class tcPrefManager;
class tcSquare;

// One row of the "Trell Status" page: what the unit's proxy and its meter datagrams said when the
// page filled. The health values stay as they were copied until the next fill.
struct tcTrellStatusRow
{
    bool connected = false;
    int id = 0;
    QString name;
    QString type;
    QString ipText;
    // From the unit's net info, host order.
    uint32_t ip = 0;
    QString version;
    // The unit's own date and time from its meter datagrams; empty without any.
    QString time;
    // Tenths of a degree Celsius and tenths of a percent; 0 without a meter record.
    uint16_t temperature = 0;
    uint16_t cpu = 0;
    // Seconds, as the proxy keeps it.
    uint32_t uptime = 0;

    // The row of `unit` now; `meters` may be null (no health values).
    static tcTrellStatusRow FromSquare(const tcSquare& unit, tcMeterMgr* meters);
};

// "42.3 deg C" of tenths of a degree; empty for 0.
QString TrellTemperatureText(uint16_t tenths);
// "5.7%" of tenths of a percent; empty for 0.
QString TrellCpuText(uint16_t tenths);
// "[<y> year(s), ][<d> day(s), ]hh:mm:ss" with years of 365 days; the days are written whenever
// the years are. Empty for 0.
QString TrellUptimeText(uint32_t seconds);

// The rows of the "Trell Status" page, answered from the copies the rows hold.
class tcTrellStatusModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum teColumn : int {
        kColStatus,
        kColId,
        kColName,
        kColType,
        kColIpAddress,
        kColSwVersion,
        kColTime,
        kColTemperature,
        kColCpu,
        kColUptime,
        kColumnCount
    };
    enum teRole : int {
        kRoleIp = Qt::UserRole,
        kRoleId = Qt::UserRole + 1,
        kRoleTemperature = Qt::UserRole + 3,
        kRoleCpu = Qt::UserRole + 4,
        kRoleUptime = Qt::UserRole + 5,
    };

    // `prefs` (may be null: no unit colours) must outlive the model.
    explicit tcTrellStatusModel(const tcPrefManager* prefs, QObject* parent = nullptr);

    // One insertion per row.
    void AppendRow(const tcTrellStatusRow& row);
    void Clear();
    const QList<tcTrellStatusRow>& Rows() const { return m_rows; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    const tcPrefManager* m_prefs;
    QList<tcTrellStatusRow> m_rows;
};
