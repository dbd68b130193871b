/*
 * Saves the selected unit's configuration into a time-stamped folder and loads a chosen file back
 * onto that unit. The slots for the folder line, the tree and its menu pass straight on to one
 * tcConfigFolderTools helper, which holds the working folder. Backup and restore are chains of
 * checks and questions, where a failed check or a refusal ends the slot, so the manager's transfer
 * call comes last. Both get their unit id from ConnectedUnit. The Restore button follows the tree:
 * a click on a file enables it and a refresh disables it.
 */
#include "gui/pages/device/tcSqConfigDlg.h"

#include "common/platform/PlainFile.h"
#include "gui/appbase/TrellTypeNames.h"
#include "gui/comm/tcHubReader.h"
#include "gui/comm/tcSquare.h"
#include "gui/config/tcConfigManager.h"
#include "gui/widgets/tcAsker.h"
#include "gui/widgets/tcConfigFolderTools.h"
#include "gui/widgets/tcPrefManager.h"

#include "ui_tcSqConfigDlg.h"

#include <QDateTime>
#include <QDir>

namespace {

const QString kBackupTitle = QStringLiteral("Create Trell Backup");
const QString kRestoreTitle = QStringLiteral("Restore");

// Yes alone gives true; whatever else the box returns counts as a refusal.
bool AskYes(QWidget* parent, const QString& title, const QString& text)
{
    return Asker().Box(tcAsker::teBox::Question, parent, title, text,
                       QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

void Tell(tcAsker::teBox kind, QWidget* parent, const QString& title, const QString& text)
{
    static_cast<void>(Asker().Box(kind, parent, title, text));
}

} // namespace

tcSqConfigDlg::tcSqConfigDlg(const tcPageContext& context, QWidget* parent)
    : tcK7TabDialog(parent), m_ui(std::make_unique<Ui::tcSqConfigDlgClass>()), m_context(context)
{
    m_ui->setupUi(this);
    m_ui->scrollArea->setFrameShape(QFrame::NoFrame);
    m_ui->scrollArea->setContentsMargins(0, 0, 0, 0);
    // Built after setupUi, because the helper takes references to widgets that setupUi creates.
    m_folders = new tcConfigFolderTools(
        m_context,
        {*m_ui->lineEdit_CfgFolder, *m_ui->pushButton_CfgDefault, *m_ui->treeView_Restore},
        tcConfigFolderTools::teDefault::kLineOnly, *this);
    // Restore waits for a file to be chosen in the tree as it now is.
    connect(m_folders, &tcConfigFolderTools::sig_refreshed, m_ui->pushButton_Restore,
            [this] { m_ui->pushButton_Restore->setEnabled(false); });

    connect(m_ui->pushButton_CfgFolder, &QPushButton::clicked, this,
            &tcSqConfigDlg::onButtonCfgFolder);
    connect(m_ui->pushButton_CfgDefault, &QPushButton::clicked, this,
            &tcSqConfigDlg::onButtonCfgDefault);
    connect(m_ui->lineEdit_CfgFolder, &QLineEdit::textChanged, this,
            &tcSqConfigDlg::onCfgFolderTextChanged);
    connect(m_ui->pushButton_Backup, &QPushButton::clicked, this, &tcSqConfigDlg::onButtonBackup);
    connect(m_ui->pushButton_Restore, &QPushButton::clicked, this, &tcSqConfigDlg::onButtonRestore);
    connect(m_ui->treeView_Restore, &QTreeView::clicked, this,
            &tcSqConfigDlg::ontreeView_RestoreClicked);
    connect(m_ui->treeView_Restore, &QTreeView::customContextMenuRequested, this,
            &tcSqConfigDlg::slot_customContextMenuRequested_restore);

    // Set after the connections above, so a text change this causes in the line edit already
    // reaches its slot. prefs may be null; the helper then starts from an empty path.
    m_folders->SetFolder(m_context.prefs != nullptr ? m_context.prefs->GetConfigFolder()
                                                    : QString());
    m_ui->pushButton_Restore->setEnabled(false);
}

// Defined here, where the generated Ui class is complete: the header only declares it, and
// unique_ptr needs the full type to delete it.
tcSqConfigDlg::~tcSqConfigDlg() = default;

void tcSqConfigDlg::RefreshFolderView()
{
    m_folders->Refresh();
}

void tcSqConfigDlg::ontreeView_RestoreClicked(const QModelIndex& index)
{
    // A click on a folder after a click on a file disables the button again.
    m_ui->pushButton_Restore->setEnabled(index.isValid() && !m_folders->IsFolder(index));
}

void tcSqConfigDlg::onCfgFolderTextChanged(const QString& text)
{
    m_folders->FolderTextChanged(text);
}

void tcSqConfigDlg::onButtonCfgDefault()
{
    m_folders->UseDefault();
}

void tcSqConfigDlg::onButtonCfgFolder()
{
    m_folders->Choose();
}

int tcSqConfigDlg::ConnectedUnit(const QString& title)
{
    const int trellId = m_context.units.CurrentSquareId();
    // The proxy is looked up before the link is tested, so that each cause gets its own message.
    if (m_context.units.GetSquare(trellId) == nullptr) {
        Tell(tcAsker::teBox::Information, this, title, QStringLiteral("No trell is selected."));
        return -1;
    }
    if (!m_context.units.IsSquareConnected(trellId)) {
        Tell(tcAsker::teBox::Information, this, title,
             QStringLiteral("Trell %1 is not connected.").arg(trellId));
        return -1;
    }
    return trellId;
}

void tcSqConfigDlg::onButtonBackup()
{
    tcConfigManager* manager = m_context.configs;
    if (manager == nullptr)
        return;
    const int trellId = ConnectedUnit(kBackupTitle);
    if (trellId < 0)
        return;
    // The name is fixed before the question, so the folder the operator agrees to is the one made,
    // however long the answer takes. Nothing is created on a refusal.
    const QString name = tcConfigManager::BackupFolderName(QDateTime::currentDateTime(), false);
    const QString folder = QDir(m_folders->Folder()).filePath(name);
    if (!AskYes(this, kBackupTitle,
                QStringLiteral("Backup folder created: %1\nAre you sure you wish to backup this "
                               "trell?")
                    .arg(name)))
        return;
    // Two backups within one second share the folder; the second writes into it.
    if (!tcConfigManager::MakeBackupFolder(folder)) {
        Tell(tcAsker::teBox::Warning, this, kBackupTitle,
             QStringLiteral("Unable to create folder: %1").arg(folder));
        return;
    }
    // Shows the folder just made; the second refresh shows what the backup has written by the time
    // the call returns.
    RefreshFolderView();
    // The suffix is joined without a separator, so UnitFileSuffix has to bring its own.
    static_cast<void>(manager->BackupSquare(
        this, trellId, folder + tcConfigManager::UnitFileSuffix(trellId), true));
    RefreshFolderView();
}

void tcSqConfigDlg::onButtonRestore()
{
    tcConfigManager* manager = m_context.configs;
    // The entry is turned into a path before any box opens, since a model index does not outlast
    // changes to the tree.
    const QModelIndex current = m_folders->CurrentEntry();
    if (manager == nullptr || !current.isValid())
        return;
    const QString path = m_folders->FilePath(current);
    const int trellId = ConnectedUnit(kRestoreTitle);
    if (trellId < 0)
        return;
    // The tree lists no FIFO or device, but the name may stand for one by now.
    if (tcPlainFile().Open(path) == tcPlainFile::teOpen::kNotPlain) {
        Tell(tcAsker::teBox::Information, this, kRestoreTitle, NotPlainFileText(path));
        return;
    }
    // The -1 handed in is also the answer tested for: it marks a file that yields no unit id.
    const int fileId = tcConfigManager::GetConfigFileTrellId(path, -1);
    if (fileId == -1) {
        Tell(tcAsker::teBox::Information, this, kRestoreTitle, QStringLiteral("Not a valid file."));
        return;
    }
    const int fileType = tcConfigManager::CheckRestoreTarget(path);
    // GetSquare is used without a null test because ConnectedUnit has just found this proxy and no
    // box has been open since.
    const int unitType = int(m_context.units.GetSquare(trellId)->TrellInfo().unitType);
    // Either difference is enough. With unit 5 and a file from unit 7 of the same type, the
    // operator must say Yes here and again to the question below; a file from unit 5 itself needs
    // the second Yes only.
    if ((fileId != trellId || fileType != unitType) &&
        !AcceptMismatch(trellId, unitType, fileId, fileType))
        return;
    if (!AskYes(this, kRestoreTitle,
                QStringLiteral("Are you sure you wish to restore this file to the trell:\n\n%1")
                    .arg(path)))
        return;
    static_cast<void>(manager->RestoreSquare(this, trellId, path, true));
}

bool tcSqConfigDlg::AcceptMismatch(int trellId, int unitType, int fileId, int fileType)
{
    // Each arg() fills the lowest placeholder left, so heading, id and type must come in that
    // order. arg() returns a new string, which lets the template serve both halves.
    const QString side = QStringLiteral("%1:\n     Trell Id: %2\n     Trell Type: %3\n\n");
    return AskYes(this, kRestoreTitle,
                  side.arg(QStringLiteral("The trell you are restoring"))
                          .arg(trellId)
                          .arg(trell_model_name(unitType)) +
                      side.arg(QStringLiteral("The selected file to restore from"))
                          .arg(fileId)
                          .arg(trell_model_name(fileType)) +
                      QStringLiteral("This is not a match!\n\nDo you still wish to restore?"));
}

void tcSqConfigDlg::slot_customContextMenuRequested_restore(const QPoint pos)
{
    // The position is passed on as Qt's signal gives it, not mapped to the screen.
    m_folders->ShowMenu(pos);
}

void tcSqConfigDlg::FillRestoreContextMenu(QMenu& menu)
{
    m_folders->FillMenu(menu);
}
