#pragma once

#include <QAbstractItemModel>
#include <QStringList>

// The texts of one column of a model, top to bottom, as the tests compare them.
inline QStringList Column(const QAbstractItemModel& model, int column, int role = Qt::DisplayRole)
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts << model.index(row, column).data(role).toString();
    return texts;
}
