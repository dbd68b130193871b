/*
 * Runs the system backup and restore behind the page's buttons. A backup writes the system
 * settings into a new folder, then gives a map of unit ids to file paths to a dialog that works
 * through the units. A restore takes the same two steps from an existing folder, narrowed by the
 * section check boxes and the unit tree. In both, a failed settings step only shows in the result
 * lines, and the units still get their turn. Folder handling, crosspoint files and signal info are
 * passed on to helper objects made in the constructor.
 */
#include "gui/settings/tcSysConfigDlg.h"

#include "gui/comm/tcHubReader.h"
#include "gui/comm/tcSquare.h"
#include "gui/config/tcConfigManager.h"
#include "gui/settings/tcSigInfoActions.h"
#include "gui/settings/tcSysBackRestAllTrells.h"
#include "gui/settings/tcXpFileActions.h"
#include "gui/widgets/tcAsker.h"
#include "gui/widgets/tcConfigFolderTools.h"
#include "gui/widgets/tcPrefManager.h"

#include "ui_tcSysConfigDlg.h"

#include <QDateTime>
#include <QDir>

#include <array>

namespace {

// Appended to a folder path by plain concatenation, so the leading slash is the separator and has
// to stay.
const QString kSystemSettingsFile = QStringLiteral("/full_system_config.dat");

// The setting sections as the result lines name them, in the lines' order; the check boxes of
// SystemSectionBoxes follow the same order.
constexpr std::array<const char*, 8> kSystemSectionNames = {
    "Salvos",
    "LIO Properties",
    "Associated Connections",
    "Clock Master Settings",
    "Date and Time Settings",
    "SNMP Info Settings",
    "Trell Display Settings",
    "Front Panel Passcode",
};

// SystemLines pairs box i with name i. A swap here would still compile but print "Skipped" beside
// the wrong section, while CheckedSections, which reads the boxes by member, would go on restoring
// the right ones.
std::array<QCheckBox*, 8> SystemSectionBoxes(const Ui::tcSysConfigDlgClass& ui)
{
    return {ui.checkBox_RestoreSalvos,        ui.checkBox_RestoreLIOProps,
            ui.checkBox_RestoreAssocConnects, ui.checkBox_RestoreClock,
            ui.checkBox_RestoreDate,          ui.checkBox_RestoreSNMPInfo,
            ui.checkBox_RestoreDispSettings,  ui.checkBox_RestoreFPPasscode};
}

QString SystemResultWord(bool success)
{
    return success ? QStringLiteral("Success") : QStringLiteral("Failed");
}

// Returns true for Yes alone. No is the preselected button, so pressing Enter without reading
// starts nothing.
bool AskSystemYes(QWidget* parent, const QString& title, const QString& text)
{
    return Asker().Box(tcAsker::teBox::Question, parent, title, text,
                       QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

} // namespace

tcSysConfigDlg::tcSysConfigDlg(const tcPageContext& context, QWidget* parent)
    : tcK7TabDialog(parent), m_ui(std::make_unique<Ui::tcSysConfigDlgClass>()), m_context(context)
{
    // Creates the widgets that the rest of the constructor dereferences, so it has to come first.
    m_ui->setupUi(this);
    m_folders = new tcConfigFolderTools(
        m_context,
        {*m_ui->lineEdit_CfgFolder, *m_ui->pushButton_CfgDefault, *m_ui->treeView_Restore},
        tcConfigFolderTools::teDefault::kLineAndStored, *this);
    m_xpFile = new tcXpFileActions(m_context, this);
    // The page holds its actions by raw pointer; as its Qt children they are deleted along with
    // it.
    m_xpFile->setParent(this);
    m_sigInfo = new tcSigInfoActions(m_context, this);
    m_sigInfo->setParent(this);
    for (QCheckBox* box : SystemSectionBoxes(*m_ui))
        box->setChecked(true);

    connect(m_ui->pushButton_CfgFolder, &QPushButton::clicked, this,
            &tcSysConfigDlg::onButtonCfgFolder);
    connect(m_ui->pushButton_CfgDefault, &QPushButton::clicked, this,
            &tcSysConfigDlg::onButtonCfgDefault);
    connect(m_ui->pushButton_Backup, &QPushButton::clicked, this, &tcSysConfigDlg::onButtonBackup);
    connect(m_ui->pushButton_Restore, &QPushButton::clicked, this,
            &tcSysConfigDlg::onButtonRestore);
    connect(m_ui->treeView_Restore, &QTreeView::customContextMenuRequested, this,
            &tcSysConfigDlg::slot_customContextMenuRequested_restore);
    // Connected before SetFolder is called below, so a text change made by that call already
    // reaches the slot.
    connect(m_ui->lineEdit_CfgFolder, &QLineEdit::textChanged, this,
            &tcSysConfigDlg::onCfgFolderTextChanged);
    connect(m_ui->treeWidget_RestoreSquares, &QTreeWidget::itemClicked, this,
            &tcSysConfigDlg::SignalItemClicked);
    connect(m_ui->pushButton_cfgCrosspointSave, &QPushButton::clicked, this,
            &tcSysConfigDlg::slot_cfgCrosspointSave);
    connect(m_ui->pushButton_cfgCrosspointRestore, &QPushButton::clicked, this,
            &tcSysConfigDlg::slot_cfgCrosspointRestore);
    connect(m_ui->pushButton_cfgSigInfoSave, &QPushButton::clicked, this,
            &tcSysConfigDlg::slot_cfgSigInfoSave);
    connect(m_ui->pushButton_cfgSigInfoRestore, &QPushButton::clicked, this,
            &tcSysConfigDlg::slot_cfgSigInfoRestore);
    // The actions' records and lines leave as the page's, for the window's wiring.
    connect(m_xpFile, &tcXpFileActions::sig_restore_crosspoints, this,
            &tcSysConfigDlg::sig_restore_crosspoints);
    connect(m_xpFile, &tcXpFileActions::sig_write_to_log, this, &tcSysConfigDlg::sig_write_to_log);
    // Signal to signal within one thread is a direct call, so the record pointer is still valid
    // when the page's own receivers run. A queued connection would deliver it after the record is
    // gone.
    connect(m_sigInfo, &tcSigInfoActions::sig_send_tcp_signal, this,
            &tcSysConfigDlg::sig_send_tcp_signal);

    m_folders->SetFolder(m_context.prefs != nullptr ? m_context.prefs->GetConfigFolder()
                                                    : QString());
    // The Save button only with the advanced controls; the Restore button by its own preference,
    // on unless the operator's settings turn it off.
    const bool advanced = m_context.AdvancedControls();
    const bool restoreButton = m_context.prefs != nullptr && m_context.prefs->m_sysCfgXpRestoreBtn;
    // The group shows when at least one of its buttons does: without the advanced controls but
    // with the preference on, it holds Restore alone. With no preferences object the Restore
    // button stays hidden.
    m_ui->groupBox_Crosspoint->setVisible(advanced || restoreButton);
    m_ui->pushButton_cfgCrosspointSave->setVisible(advanced);
    m_ui->pushButton_cfgCrosspointRestore->setVisible(restoreButton);
}

// Defined here, where the generated Ui class is complete; the header only forward-declares it, and
// the unique_ptr needs the full type to delete it.
tcSysConfigDlg::~tcSysConfigDlg() = default;

// ---- the configuration folder ---------------------------------------------------------------

void tcSysConfigDlg::onButtonCfgFolder()
{
    m_folders->Choose();
}

void tcSysConfigDlg::onButtonCfgDefault()
{
    m_folders->UseDefault();
}

void tcSysConfigDlg::onCfgFolderTextChanged(const QString& text)
{
    m_folders->FolderTextChanged(text);
}

void tcSysConfigDlg::RefreshFolderView()
{
    m_folders->Refresh();
}

void tcSysConfigDlg::slot_customContextMenuRequested_restore(const QPoint pos)
{
    m_folders->ShowMenu(pos);
}

void tcSysConfigDlg::FillRestoreContextMenu(QMenu& menu)
{
    m_folders->FillMenu(menu);
}

// ---- the unit tree --------------------------------------------------------------------------

void tcSysConfigDlg::RefreshTrellTree()
{
    RefreshFolderView();
    QTreeWidget& tree = *m_ui->treeWidget_RestoreSquares;
    const QList<int> ids = m_context.units.SquareIds();
    // Deletes the old items with their check states. Units unticked before a reload are therefore
    // ticked again and take part in the next restore.
    tree.clear();
    tree.clearSelection();
    tree.setColumnCount(2);
    // The second column keeps the id as text, out of sight. RestoreFromFolder takes the id from
    // the first column's UserRole data instead.
    tree.hideColumn(1);
    tree.setHeaderHidden(true);
    tree.setRootIsDecorated(false);

    const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
    auto* root = new QTreeWidgetItem;
    root->setText(0, QStringLiteral("Trells"));
    // Marks the root as no unit. The restore walks only the root's children, so -1 never becomes a
    // key in its map.
    root->setData(0, Qt::UserRole, -1);
    root->setFlags(flags);
    root->setCheckState(0, Qt::Checked);
    tree.insertTopLevelItem(0, root);
    // Expanding works through the view, so it has no effect until the item has been inserted into
    // the tree.
    root->setExpanded(true);
    for (int id : ids) {
        auto* unit = new QTreeWidgetItem(root);
        unit->setText(0, UnitName(id));
        unit->setData(0, Qt::UserRole, id);
        unit->setText(1, QString::number(id));
        unit->setFlags(flags);
        unit->setCheckState(0, Qt::Checked);
        // Without preferences the colour is the invalid QColor(), and an invalid colour leaves the
        // unit in the view's default text colour.
        const QColor colour =
            m_context.prefs != nullptr ? m_context.prefs->m_trellColors.value(id) : QColor();
        if (colour.isValid())
            unit->setForeground(0, colour);
    }
}

// Setting check states from here raises itemChanged, not itemClicked, so the slot does not call
// itself.
void tcSysConfigDlg::SignalItemClicked(QTreeWidgetItem* item, int column)
{
    static_cast<void>(column);
    if (item == nullptr)
        return;
    // Having children is what identifies the root. A root without units falls through to the
    // parent test below and returns there, as it has no parent.
    if (item->childCount() > 0) {
        const Qt::CheckState state = item->checkState(0);
        for (int i = 0; i < item->childCount(); ++i)
            item->child(i)->setCheckState(0, state);
        return;
    }
    QTreeWidgetItem* root = item->parent();
    if (root == nullptr)
        return;
    const Qt::CheckState state = item->checkState(0);
    // Compares each unit with the clicked one and stops at the first difference. With three ticked
    // units, unticking the first makes the second differ, so the root turns partially checked;
    // once all three are unticked, the loop finishes and the root becomes unchecked.
    for (int i = 0; i < root->childCount(); ++i) {
        if (root->child(i)->checkState(0) != state) {
            root->setCheckState(0, Qt::PartiallyChecked);
            return;
        }
    }
    root->setCheckState(0, state);
}

QString tcSysConfigDlg::UnitName(int trellId) const
{
    const tcSquare* square = m_context.units.GetSquare(trellId);
    return square != nullptr ? square->GetName() : QStringLiteral("<unknown>");
}

// ---- backup and restore ---------------------------------------------------------------------

QStringList tcSysConfigDlg::SystemLines(const QString& heading, const QString& indent,
                                        const QString& word, bool markSkipped) const
{
    const std::array<QCheckBox*, 8> boxes = SystemSectionBoxes(*m_ui);
    QStringList lines{heading};
    for (size_t i = 0; i < kSystemSectionNames.size(); ++i) {
        // The box matters only when `markSkipped` is set. A restore with Salvos unticked gives "
        // Salvos:  Skipped", while the other ticked sections share the one `word`, since the
        // manager reports a single result for the whole file.
        const bool skipped = markSkipped && !boxes[i]->isChecked();
        lines << QStringLiteral("%1%2:  %3")
                     .arg(indent, QLatin1String(kSystemSectionNames[i]),
                          skipped ? QStringLiteral("Skipped") : word);
    }
    return lines;
}

// `units` maps each unit id to the full path of its file and may be empty; the dialog is opened
// even then, so the system lines are still shown. The dialog lives on the stack and is gone when
// this returns.
void tcSysConfigDlg::RunUnitDialog(const std::map<int, QString>& units,
                                   const QStringList& systemLines, const QStringList& unitLines,
                                   int mode)
{
    tcSysBackRestAllTrells dialog(this, m_context, units, systemLines, unitLines, mode);
    // The dialog's own exec starts the run; its result is not shown anywhere.
    static_cast<void>(Asker().Exec(dialog));
}

void tcSysConfigDlg::onButtonBackup()
{
    // The name is fixed before the question is asked, so the folder in the prompt and the one on
    // disk match however long the operator takes to answer.
    const QString name = tcConfigManager::BackupFolderName(QDateTime::currentDateTime(), true);
    const QString target = QDir(m_folders->Folder()).filePath(name);
    if (!AskSystemYes(
            this, tr("Create System Backup"),
            QStringLiteral("Backup folder created: %1\nAre you sure you wish to backup the "
                           "system?")
                .arg(name)))
        return;
    // A folder that cannot be made shows as the failed writes below. Two backups within one
    // second share the folder; the second writes over the first.
    static_cast<void>(tcConfigManager::MakeBackupFolder(target));
    tcConfigManager* manager = m_context.configs;
    // Without a manager nothing is written and `saved` is false, which prints "Failed" for the
    // sections while the unit backup still goes ahead.
    const bool saved =
        manager != nullptr && manager->SaveSystemConfig(target + kSystemSettingsFile);
    // Passes false for `markSkipped` because the section boxes narrow a restore only;
    // SaveSystemConfig is given no selection.
    const QStringList systemLines = SystemLines(QStringLiteral("System settings backup"), QString(),
                                                SystemResultWord(saved), false);
    // Clearing first keeps the lines of an earlier backup out of this one, and the heading has to
    // be added before the list goes to the dialog.
    m_backupUnitMessages.clear();
    slot_update_backup_msg(QStringLiteral("Trell backup"));
    // Connected or not: the dialog reports the units it cannot reach.
    std::map<int, QString> units;
    // Ids the hub lists but has not accepted are left out of the map and get no line here either.
    for (int id : m_context.units.SquareIds()) {
        if (m_context.units.IsSquareAccepted(id))
            units[id] = target + tcConfigManager::UnitFileSuffix(id);
    }
    RunUnitDialog(units, systemLines, m_backupUnitMessages, tcSysBackRestAllTrells::kBackup);
    // Reads the folder again so that the new backup appears in the tree and can be picked for a
    // restore.
    RefreshFolderView();
}

void tcSysConfigDlg::onButtonRestore()
{
    const QModelIndex current = m_folders->CurrentEntry();
    if (!current.isValid())
        return;
    // The tree can also have a plain file as its current entry, and the file names below are
    // appended to a folder path.
    if (!m_folders->IsFolder(current)) {
        static_cast<void>(Asker().Box(tcAsker::teBox::Warning, this, tr("Restore"),
                                      QStringLiteral("Please select a folder to restore.")));
        return;
    }
    // Only a Yes restores: a question dismissed without an answer is no consent.
    if (AskSystemYes(
            this, tr("Restore"),
            QStringLiteral("Do you wish to restore the entire system based on the\ncurrent "
                           "settings and the contents of this folder?")))
        RestoreFromFolder(m_folders->FilePath(current));
}

// Fills the parts by name, independently of the order in SystemSectionBoxes. A new section needs
// an entry here as well as in both arrays; otherwise its box would be shown but not passed on.
tcSystemRestoreParts tcSysConfigDlg::CheckedSections() const
{
    tcSystemRestoreParts parts;
    parts.lioProperties = m_ui->checkBox_RestoreLIOProps->isChecked();
    parts.salvos = m_ui->checkBox_RestoreSalvos->isChecked();
    parts.clockMaster = m_ui->checkBox_RestoreClock->isChecked();
    parts.dateTime = m_ui->checkBox_RestoreDate->isChecked();
    parts.assocConnections = m_ui->checkBox_RestoreAssocConnects->isChecked();
    parts.snmp = m_ui->checkBox_RestoreSNMPInfo->isChecked();
    parts.unitDisplays = m_ui->checkBox_RestoreDispSettings->isChecked();
    parts.frontPanelPasscode = m_ui->checkBox_RestoreFPPasscode->isChecked();
    return parts;
}

bool tcSysConfigDlg::RestoreSystemSettings(const QString& path)
{
    tcConfigManager* manager = m_context.configs;
    // The boxes are read at the moment of the call, so their state when the operator confirms is
    // what counts. A missing manager gives false, just like a failed restore.
    return manager != nullptr && manager->RestoreSystemConfig(path, CheckedSections());
}

void tcSysConfigDlg::RestoreFromFolder(const QString& folder)
{
    // The system sections reach the route master before any unit is restored.
    const QString word = SystemResultWord(RestoreSystemSettings(folder + kSystemSettingsFile));
    const QStringList systemLines =
        SystemLines(QStringLiteral("System settings restore"), QStringLiteral("   "), word, true);

    m_restoreUnitMessages.clear();
    slot_update_restore_msg(QStringLiteral("Trell restore"));
    std::map<int, QString> units;
    // Before RefreshTrellTree has run there is no root item. The map then stays empty and no unit
    // is restored, but the system settings have already been handled and are still reported.
    if (const QTreeWidgetItem* root = m_ui->treeWidget_RestoreSquares->topLevelItem(0)) {
        for (int i = 0; i < root->childCount(); ++i) {
            const QTreeWidgetItem* unit = root->child(i);
            const int id = unit->data(0, Qt::UserRole).toInt();
            // With unit 3 ticked and unit 5 not, the map holds only key 3, and unit 5 gets a
            // "Restore skipped" line under its name.
            if (unit->checkState(0) == Qt::Checked)
                units[id] = folder + tcConfigManager::UnitFileSuffix(id);
            else
                slot_update_restore_msg(QStringLiteral("%1: Restore skipped").arg(UnitName(id)));
        }
    }
    RunUnitDialog(units, systemLines, m_restoreUnitMessages, tcSysBackRestAllTrells::kRestore);
}

// Only appends; onButtonBackup empties the list when the next run begins.
void tcSysConfigDlg::slot_update_backup_msg(const QString& text)
{
    m_backupUnitMessages << text;
}

void tcSysConfigDlg::slot_update_restore_msg(const QString& text)
{
    m_restoreUnitMessages << text;
}

// ---- the crosspoint file and the signal info ------------------------------------------------

void tcSysConfigDlg::slot_cfgCrosspointSave()
{
    m_xpFile->Save();
}

void tcSysConfigDlg::slot_cfgCrosspointRestore()
{
    // The records read come back through sig_restore_crosspoints, which the constructor forwards
    // as the page's own signal.
    m_xpFile->Restore();
}

void tcSysConfigDlg::slot_cfgSigInfoSave()
{
    m_sigInfo->Export();
}

void tcSysConfigDlg::slot_cfgSigInfoRestore()
{
    m_sigInfo->Import();
}
