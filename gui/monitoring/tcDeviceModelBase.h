#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

#include <cstdint>
#include <optional>

class tcPrefManager;

// The roles every device table serves alike: the header texts, the host unit's colour as the
// foreground of every cell, the device's IPv4 address as a number under kRoleAddress (what the
// tables sort their "IP Address" column by) and centred text in the columns a table names. Only
// the display, decoration and tool-tip values of a cell are the table's own. Nothing is editable.
//
// The colours are read from the preferences at each call, so a colour the operator changes shows
// at the next repaint; without preferences (a test that leaves them out) cells have no
// foreground. GUI thread only.
class tcDeviceModelBase : public QAbstractTableModel
{
public:
    static constexpr int kRoleAddress = Qt::UserRole;

    // `prefs` may be null and outlives the model.
    tcDeviceModelBase(QStringList headers, QList<int> centredColumns, const tcPrefManager* prefs,
                      QObject* parent);

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const final;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // The text of a count or id that shows as an empty cell when it is 0.
    static QString EmptyWhenZero(qint64 value);
    // "10.0.0.9" for 0x0A000009.
    static QString DottedText(uint32_t address);

    // Announces that every cell may show something else: what a table reads from the units at
    // display time (names, link states) changed.
    void AllRowsChanged();

protected:
    // The unit that reported the row; its colour is the row's foreground.
    virtual int HostTrellAt(int row) const = 0;
    // The row's address as a number; none leaves the role empty.
    virtual std::optional<uint32_t> AddressAt(int row) const = 0;
    // Display, decoration or tool-tip value of a cell inside the table; empty for the others.
    virtual QVariant CellData(int row, int column, int role) const = 0;
    // A value of the row under a user role past kRoleAddress (ids and sort keys a table adds);
    // empty by default.
    virtual QVariant RowRoleData(int row, int role) const;

    // Announces that every cell of `row` changed.
    void RowChanged(int row);

private:
    const QStringList m_headers;
    const QList<int> m_centredColumns;
    const tcPrefManager* m_prefs;
};
