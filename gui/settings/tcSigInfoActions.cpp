/*
 * Lets the user save signal info to a CSV file and restore it from one. Both paths ask for a file
 * name, starting from the data folder in the preferences, and stop silently if none is given.
 * Export builds the CSV from the database and user info in the page context, while import passes
 * the loaded records to the exchange, emits a signal as it calls back, and ends with a summary
 * box.
 */
#include "gui/settings/tcSigInfoActions.h"

#include "common/platform/PlainFile.h"
#include "gui/signals/tcSigInfoExchange.h"
#include "gui/widgets/tcAsker.h"
#include "gui/widgets/tcPrefManager.h"

#include <QFile>

tcSigInfoActions::tcSigInfoActions(const tcPageContext& context, QWidget* dialogParent)
    : m_context(context), m_dialogParent(dialogParent)
{}

QString tcSigInfoActions::DataFolder() const
{
    return m_context.prefs != nullptr ? m_context.prefs->GetDataFolder() : QString();
}

// Builds a fresh exchange by value on each call, so no exchange state carries over between an
// export and an import.
tcSigInfoExchange tcSigInfoActions::Exchange() const
{
    return tcSigInfoExchange(m_context.db, m_context.userInfo);
}

void tcSigInfoActions::Export()
{
    const QString path = Asker().File(tcAsker::teFile::Save, m_dialogParent, tr("Save As..."),
                                      DataFolder(), tr("CSV files (*.csv)"));
    if (path.isEmpty())
        return;
    // The encoded name is a temporary that lives until the full statement ends, so the raw pointer
    // stays valid during the save.
    const int saved = Exchange().BuildExport().Save(QFile::encodeName(path).constData());
    // Zero means success and shows no message; any other result warns, with separate text for a
    // refused save.
    if (saved != 0) {
        static_cast<void>(
            Asker().Box(tcAsker::teBox::Warning, m_dialogParent, tr("Signal Info Export"),
                        saved == tcSigInfoCsv::kSaveRefused
                            ? NotPlainSaveText(path)
                            : tr("Writing signal info file failed.\n\n%1").arg(path)));
    }
}

void tcSigInfoActions::Import()
{
    const QString path =
        Asker().File(tcAsker::teFile::Open, m_dialogParent, tr("Select Restore File..."),
                     DataFolder(), tr("CSV files (*.csv)"));
    if (path.isEmpty())
        return;
    tcSigInfoCsv list;
    // A file that cannot be opened gives no records, and the report says nothing was restored.
    if (list.Load(QFile::encodeName(path).constData()) == tcSigInfoCsv::kLoadRefused) {
        // Returning here keeps a refused file from reaching the import, so no restore report
        // follows.
        static_cast<void>(Asker().Box(tcAsker::teBox::Warning, m_dialogParent,
                                      tr("Signal Info Import"), list.Refusal()));
        return;
    }
    const tcSigInfoImportResult result =
        Exchange().Import(list.Records(), [this](const tcSignal& signal, uint8_t type) {
            // Passes on the address of the exchange's signal without copying it, so its lifetime
            // is not extended here.
            emit sig_send_tcp_signal(&signal, type);
        });
    static_cast<void>(Asker().Box(tcAsker::teBox::Information, m_dialogParent,
                                  tr("Restore Complete"), ReportText(result)));
}

QString tcSigInfoActions::ReportText(const tcSigInfoImportResult& result)
{
    QString text =
        tr("Signal Info Restore Complete.\r\n%1 Sources and %2 Destinations restored.\r\n")
            .arg(result.sourcesRestored)
            .arg(result.destinationsRestored);
    // With 1 missing source and 0 missing destinations, only the sources block is added. The free
    // text fills the last marker, so no later substitution touches it.
    if (result.sourcesNotFound > 0)
        text += tr("%1 Sources Not Found:\r\n%2")
                    .arg(result.sourcesNotFound)
                    .arg(result.sourcesNotFoundText);
    if (result.destinationsNotFound > 0)
        text += tr("%1 Destinations Not Found:\r\n%2")
                    .arg(result.destinationsNotFound)
                    .arg(result.destinationsNotFoundText);
    return text;
}
