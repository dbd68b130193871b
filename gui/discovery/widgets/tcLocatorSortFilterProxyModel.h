#pragma once

#include <QMap>
#include <QSortFilterProxyModel>
#include <QStringList>

// Sits between the locator's tcModelLocator and its table view: shows only the rows whose vendor,
// category, product and component are among the values ticked in the selector tree, and sorts the
// address columns as numbers. Sorting and filtering follow the model's changes.
class tcLocatorSortFilterProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit tcLocatorSortFilterProxyModel(QObject* parent = nullptr);

    // Model column (vendor, category, product, component) to the texts a row may show there; a
    // row must pass every listed column. An empty map shows every row. The caller then calls
    // invalidateFilter.
    void SetSelection(const QMap<int, QStringList>& selection);
    [[nodiscard]] QMap<int, QStringList> GetSelection() const;
    // Filters again after SetSelection.
    using QSortFilterProxyModel::invalidateFilter;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    QMap<int, QStringList> m_selection;
};
