#include "gui/monitoring/tcLogCsv.h"

#include "common/core/TextHelpers.h"
#include "gui/monitoring/tcLogModel.h"

#include <QAbstractItemModel>
#include <QStringList>

namespace {

QString Quoted(QString value)
{
    value.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + value + QLatin1Char('"');
}

QString Field(const QString& shown, int column, tcLogCsv::teTarget target)
{
    if (target == tcLogCsv::teTarget::Clipboard)
        return shown;
    const QString value = QString::fromStdString(CsvInertCell(shown.toStdString()));
    const bool special = value.contains(QLatin1Char(',')) || value.contains(QLatin1Char('"')) ||
                         value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r'));
    return column == tcLogModel::kColMessage || special ? Quoted(value) : value;
}

} // namespace

QString tcLogCsv::Text(const QAbstractItemModel& model, const QList<int>& rows,
                       const QList<int>& columns, bool header, teTarget target)
{
    QString text;
    QStringList fields;
    if (header) {
        for (int column : columns)
            fields << model.headerData(column, Qt::Horizontal).toString();
        text += fields.join(QLatin1Char(',')) + QLatin1Char('\n');
    }
    for (int row : rows) {
        fields.clear();
        for (int column : columns)
            fields << Field(model.index(row, column).data().toString(), column, target);
        text += fields.join(QLatin1Char(',')) + QLatin1Char('\n');
    }
    return text;
}
