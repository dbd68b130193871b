/*
 * Builds the text line by line: each cell's display value goes through Field(), which branches on
 * the target, and the results are joined with commas. Header texts skip that step.
 */
#include "gui/monitoring/tcLogCsv.h"

#include "common/core/TextHelpers.h"
#include "gui/monitoring/tcLogModel.h"

#include <QAbstractItemModel>
#include <QStringList>

namespace {

QString Field(const QString& shown, int column, tcLogCsv::teTarget target)
{
    if (target == tcLogCsv::teTarget::Clipboard)
        return shown;
    const teCsvQuote quote =
        column == tcLogModel::kColMessage ? teCsvQuote::kAlways : teCsvQuote::kWhenNeeded;
    // The order matters: quoting comes last so that the quotes enclose whatever the inert step
    // made of the value.
    return QString::fromStdString(CsvField(CsvInertCell(shown.toStdString()), quote));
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
        // An empty column list still gives one bare line break per row.
        text += fields.join(QLatin1Char(',')) + QLatin1Char('\n');
    }
    return text;
}
