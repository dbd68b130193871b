#pragma once

#include "gui/widgets/tcSigIdFilterProxyModel.h"

// Sits between a tcSigModel and its view: sorts ids and circuits as numbers, everything else as
// the model's texts, and hides the signals of chosen units and groups (tcSigIdFilterProxyModel).
class tcSigSortFilterProxyModel : public tcSigIdFilterProxyModel
{
    Q_OBJECT

public:
    explicit tcSigSortFilterProxyModel(QObject* parent = nullptr);

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
};
