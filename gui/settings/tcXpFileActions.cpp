/*
 * Saves the current crosspoints to a dated text file and reads such a file back for a restore,
 * telling the operator about the outcome in message boxes. Save takes the records from the
 * database and writes them in one pass. Restore goes from chooser to question to reading, and a
 * step that fails or is refused ends it there. Nothing is applied here: the records that were read
 * leave through a signal, as do the log lines.
 */
#include "gui/settings/tcXpFileActions.h"

#include "common/platform/PlainFile.h"
#include "gui/appbase/tcAppGlobalBase.h"
#include "gui/widgets/tcAsker.h"
#include "gui/widgets/tcPrefManager.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {

const QString kSaveTitle = QStringLiteral("Save Connections");
const QString kRestoreTitle = QStringLiteral("Restore Connections");

} // namespace

tcXpFileActions::tcXpFileActions(const tcPageContext& context, QWidget* boxParent)
    : m_context(context), m_boxParent(boxParent)
{
    // Both buttons take the save folder from the preferences, so a context without them is a
    // caller's error. The check does nothing in builds with QT_NO_DEBUG.
    Q_ASSERT(m_context.prefs != nullptr);
}

QString tcXpFileActions::SaveFileName(const QDateTime& now)
{
    // A colon cannot stand in a Windows file name: 14:07:09 on 5 March 2024 gives
    // 2024-03-05T14-07-09.txt. The fixed-width fields make the names sort by time.
    return now.toString(QStringLiteral("yyyy-MM-ddThh:mm:ss"))
               .replace(QLatin1Char(':'), QLatin1Char('-')) +
           QStringLiteral(".txt");
}

void tcXpFileActions::Save()
{
    const QString path =
        QDir(m_context.prefs->GetXpSaveDir()).filePath(SaveFileName(QDateTime::currentDateTime()));
    // Written whole or not at all: a failed write leaves no half file behind.
    QSaveFile file(path);
    // The order matters: commit() is what puts the file at `path`, and it is reached only after
    // opening and writing succeeded. Otherwise QSaveFile drops its temporary file at the end of
    // the scope.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text) ||
        !WriteRestoreLines(file, CurrentCrosspoints(m_context.db), m_context.app) ||
        !file.commit()) {
        static_cast<void>(Asker().Box(tcAsker::teBox::Information, m_boxParent, kSaveTitle,
                                      QStringLiteral("Writing connection file failed.")));
        return;
    }
    const QFileInfo info(path);
    static_cast<void>(Asker().Box(tcAsker::teBox::Information, m_boxParent, kSaveTitle,
                                  QStringLiteral("Connections file created successfully!\n\n"
                                                 "Folder:  %1\nFilename:  %2")
                                      .arg(info.absolutePath(), info.fileName())));
}

void tcXpFileActions::Restore()
{
    const QString path =
        Asker().File(tcAsker::teFile::Open, m_boxParent, QStringLiteral("Select connections file"),
                     m_context.prefs->GetXpSaveDir(), QString());
    if (path.isEmpty())
        return;
    const QString name = QFileInfo(path).fileName();
    if (Asker().Box(
            tcAsker::teBox::Question, m_boxParent, kRestoreTitle,
            QStringLiteral("This will restore connections from %1.\nAre you sure?").arg(name),
            QMessageBox::Yes | QMessageBox::No) == QMessageBox::No)
        return;
    tcRestoreFile file;
    // `file` is filled only for Read; the other results return, so the code after the switch can
    // rely on it.
    switch (ReadRestoreFile(path, file)) {
    case teRestoreFileRead::CannotOpen:
        static_cast<void>(Asker().Box(tcAsker::teBox::Information, m_boxParent, kRestoreTitle,
                                      QStringLiteral("Opening connection file failed.")));
        return;
    case teRestoreFileRead::Invalid:
        static_cast<void>(Asker().Box(tcAsker::teBox::Information, m_boxParent, kRestoreTitle,
                                      QStringLiteral("Invalid connection file.")));
        return;
    case teRestoreFileRead::NotPlain:
        static_cast<void>(Asker().Box(tcAsker::teBox::Information, m_boxParent, kRestoreTitle,
                                      NotPlainFileText(path)));
        return;
    case teRestoreFileRead::TooLarge:
        static_cast<void>(
            Asker().Box(tcAsker::teBox::Information, m_boxParent, kRestoreTitle,
                        QStringLiteral("Connection file %1 is larger than the limit of %2 bytes.")
                            .arg(name, QString::number(kMaxRestoreFileBytes))));
        return;
    case teRestoreFileRead::Read:
        break;
    }
    // The operator sees what was left out before the preview counts what is left.
    if (file.skipped > 0)
        emit sig_write_to_log(0, 0,
                              QStringLiteral("Restore Connections: %1 line(s) of %2 skipped")
                                  .arg(file.skipped)
                                  .arg(name));
    // Sent even when there are no records, as for a file with the header alone. The list is a
    // local passed by reference, so a directly connected slot must copy what it wants to keep.
    emit sig_restore_crosspoints(file.records);
}
