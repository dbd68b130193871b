#pragma once

#include "gui/widgets/tcSigIdFilterProxyModel.h"

// Sits between a tcStreamModel and the System View's stream tables: hides the streams of chosen
// units and groups by their signal's id (tcSigIdFilterProxyModel), sorts "Sig Id" by the signal id
// and "Multicast Address" by the address as numbers, everything else as the model's values.
class tcStreamSortFilterProxyModel : public tcSigIdFilterProxyModel
{
    Q_OBJECT

public:
    explicit tcStreamSortFilterProxyModel(QObject* parent = nullptr);

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
};
