#pragma once

#include <QList>
#include <QString>

class QAbstractItemModel;

// Comma-separated lines of the log table, each ended by "\n", built from the display values of
// `model` (the log model or the proxy the table shows): the given rows, and of each the given
// columns in that order, a comma between every two values so that each line has as many fields as
// the header. For the clipboard the values go as they are; for a file every value is made inert
// for spreadsheets (CsvInertCell), then every Message value, and any other value holding a comma,
// a double quote or a line break, is quoted with inner double quotes doubled, so that a CSV reader
// gets one field per column back.
class tcLogCsv
{
public:
    enum class teTarget {
        Clipboard,
        File
    };

    // With `header`, the first line holds the headers of the columns.
    static QString Text(const QAbstractItemModel& model, const QList<int>& rows,
                        const QList<int>& columns, bool header, teTarget target);
};
