#pragma once

#include <QSortFilterProxyModel>

// The sort of a device table: its "IP Address" column by the address as an unsigned number
// (tcDeviceModelBase::kRoleAddress), so 10.0.0.9 comes before 10.0.0.10; every other column as
// Qt compares the displayed values. Sorting follows changed rows.
class tcDeviceSortProxy : public QSortFilterProxyModel
{
public:
    tcDeviceSortProxy(int addressColumn, QObject* parent);

    int AddressColumn() const { return m_addressColumn; }

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    const int m_addressColumn;
};
