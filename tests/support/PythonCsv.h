#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

// Reads a CSV file with Python's csv module, the reader spreadsheets and scripts agree with, into
// `rows`, one list of fields per record. Empty when it read the file, else why not.
[[nodiscard]] inline QString ReadCsvByPython(const QString& path, QList<QStringList>& rows)
{
    static const char* const kScript =
        "import csv, json, sys\n"
        "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
        "    print(json.dumps(list(csv.reader(f))))\n";
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), kScript, path});
    if (!python.waitForFinished(20000) || python.exitCode() != 0)
        return QStringLiteral("python3 failed: ") + python.readAllStandardError();
    rows.clear();
    for (const QJsonValue& record :
         QJsonDocument::fromJson(python.readAllStandardOutput()).array()) {
        QStringList fields;
        for (const QJsonValue& field : record.toArray())
            fields << field.toString();
        rows << fields;
    }
    return QString();
}
