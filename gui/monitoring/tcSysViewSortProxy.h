#pragma once

#include <QSortFilterProxyModel>

#include <map>

// Compares the `role` values of two cells as unsigned 32-bit numbers: addresses, signal ids and
// the health values, so that 10.0.0.9 sorts before 10.0.0.10. The one comparison of the System
// View's numeric keys.
[[nodiscard]] bool SysViewUnsignedLess(const QModelIndex& left, const QModelIndex& right, int role);

// The sort/filter proxy of a System View page: a few columns sort by a numeric key of the model's
// user roles, every other column by the default comparison of the displayed values. A page's
// proxy names its key columns in its constructor.
class tcSysViewSortProxy : public QSortFilterProxyModel
{
public:
    explicit tcSysViewSortProxy(QObject* parent = nullptr);

    // Cells of `column` sort by their `role` value as an unsigned 32-bit number.
    void SortUnsigned(int column, int role) { m_keys[column] = {role, false}; }
    // Cells of `column` sort by their `role` value as a signed number.
    void SortSigned(int column, int role) { m_keys[column] = {role, true}; }

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    struct tKey
    {
        int role;
        bool isSigned;
    };
    std::map<int, tKey> m_keys;
};
