/*
 * Lets the user tick which signals are visible to AES67 devices, with sources and destinations
 * handled by the same code under a direction argument. ReloadSide fills a tree from the database
 * and marks the side clean; clicks and the select or clear buttons mark it changed. ApplyChanges
 * compares the tree with the database, emits the differences per unit and marks the side clean
 * again. The button slots only pick the direction, and hiding the page with a changed side asks
 * whether to apply.
 */
#include "gui/aes67/tcSysAESVisibilityDlg.h"

#include "gui/aes67/Aes67VisibilityChanges.h"
#include "gui/db/tcDbController.h"
#include "gui/widgets/tcAsker.h"
#include "gui/widgets/tcSigTreeWidget.h"

#include "ui_tcSysAESVisibilityDlg.h"

#include <QTreeWidgetItemIterator>

namespace {

// These values go unchanged to the database query, the trees and the send signal, so they must
// keep the meaning the receivers expect.
constexpr int kSources = 1;
constexpr int kDestinations = 0;

} // namespace

tcSysAESVisibilityDlg::tcSysAESVisibilityDlg(const tcPageContext& context, QWidget* parent)
    : tcK7TabDialog(parent), m_ui(std::make_unique<Ui::tcSysAESVisibilityDlgClass>()),
      m_context(context)
{
    Ui::tcSysAESVisibilityDlgClass& ui = *m_ui;
    ui.setupUi(this);
    ui.scrollAreaWidgetContents->layout()->setContentsMargins(0, 0, 0, 0);
    ui.scrollArea->setFrameShape(QFrame::NoFrame);
    ui.treeWidget_sigs_src->setHeaderLabel(QStringLiteral("Source Signals"));
    ui.treeWidget_sigs_dst->setHeaderLabel(QStringLiteral("Destination Signals"));
    // The constructor calls no Fill: the stored visibility is first shown when ReloadSide runs.
    ui.treeWidget_sigs_src->Init(context);
    ui.treeWidget_sigs_dst->Init(context);

    using Dlg = tcSysAESVisibilityDlg;
    connect(ui.pushButton_selectAll_src, &QPushButton::clicked, this,
            &Dlg::slot_pushButton_selectAll_src);
    connect(ui.pushButton_selectAll_dst, &QPushButton::clicked, this,
            &Dlg::slot_pushButton_selectAll_dst);
    connect(ui.pushButton_clearAll_src, &QPushButton::clicked, this,
            &Dlg::slot_pushButton_clearAll_src);
    connect(ui.pushButton_clearAll_dst, &QPushButton::clicked, this,
            &Dlg::slot_pushButton_clearAll_dst);
    connect(ui.pushButton_apply_dst, &QPushButton::clicked, this, &Dlg::slot_pushButton_apply_dst);
    connect(ui.pushButton_apply_src, &QPushButton::clicked, this, &Dlg::slot_pushButton_apply_src);
    connect(ui.pushButton_cancel_dst, &QPushButton::clicked, this,
            &Dlg::slot_pushButton_cancel_dst);
    connect(ui.pushButton_cancel_src, &QPushButton::clicked, this,
            &Dlg::slot_pushButton_cancel_src);
    connect(ui.treeWidget_sigs_src, &tcSigTreeWidget::sig_id_clicked, this,
            &Dlg::slot_id_clicked_src);
    connect(ui.treeWidget_sigs_dst, &tcSigTreeWidget::sig_id_clicked, this,
            &Dlg::slot_id_clicked_dst);
}

// Needs the ui header's complete type to destroy m_ui, so it cannot move to the header.
tcSysAESVisibilityDlg::~tcSysAESVisibilityDlg() = default;

tcSigTreeWidget& tcSysAESVisibilityDlg::Tree(int direction) const
{
    // Any direction other than 1 selects the destinations, here and in Changed.
    return direction == kSources ? *m_ui->treeWidget_sigs_src : *m_ui->treeWidget_sigs_dst;
}

// Returns a reference so that callers can both set and clear the flag of the side they work on.
bool& tcSysAESVisibilityDlg::Changed(int direction)
{
    return direction == kSources ? m_srcChanged : m_dstChanged;
}

void tcSysAESVisibilityDlg::CancelChanges()
{
    ReloadSide(kDestinations);
    ReloadSide(kSources);
}

void tcSysAESVisibilityDlg::ReloadSide(int direction)
{
    const std::vector<uint32_t> visible = m_context.db.GetAes67VisibleIds(uint32_t(direction));
    Tree(direction).Fill(direction, QList<uint32_t>(visible.begin(), visible.end()));
    // Cleared last, so that a click notice raised while the tree is filled could not leave a
    // freshly loaded side marked as changed.
    Changed(direction) = false;
}

void tcSysAESVisibilityDlg::ApplyChanges(int direction)
{
    const tcSigTreeWidget& tree = Tree(direction);
    // The database is read again at this moment rather than remembered from the last fill. With 5
    // and 7 visible there, 7 and 9 ticked and 5 unticked, the differences are 5 and 9.
    const tAes67Changes changes =
        Aes67VisibilityChanges(m_context.db.GetAes67VisibleIds(uint32_t(direction)),
                               tree.GetCheckedItems(), tree.GetUncheckedItems());
    for (const auto& [unit, entries] : changes)
        emit sig_send_aes67_visible(&entries, direction);
    // Clean means sent, not confirmed. Until the unit reports back the database keeps the old
    // state, so a second Apply before that finds the same differences and sends them again.
    Changed(direction) = false;
}

void tcSysAESVisibilityDlg::SetAllChecks(int direction, bool checked)
{
    const Qt::CheckState state = checked ? Qt::Checked : Qt::Unchecked;
    // Without filter flags the iterator visits the whole tree, child items included, so parent
    // rows get the same check state as the signals below them.
    for (QTreeWidgetItemIterator it(&Tree(direction)); *it != nullptr; ++it)
        (*it)->setCheckState(0, state);
    // Set even when each box already had this state; an Apply then finds no differences to send.
    Changed(direction) = true;
}

void tcSysAESVisibilityDlg::ItemsClicked(int direction, const QList<quint32>& ids)
{
    // The flag records that a click happened, not a net change: ticking a box and unticking it
    // again leaves the side marked. Of several ids only the first is shown, so 12 and 13 give the
    // details of 12.
    Changed(direction) = true;
    if (!ids.isEmpty())
        emit sig_show_details(direction == kSources ? 0 : 1, ids.first());
}

void tcSysAESVisibilityDlg::slot_pushButton_selectAll_src()
{
    SetAllChecks(kSources, true);
}

void tcSysAESVisibilityDlg::slot_pushButton_selectAll_dst()
{
    SetAllChecks(kDestinations, true);
}

void tcSysAESVisibilityDlg::slot_pushButton_clearAll_src()
{
    SetAllChecks(kSources, false);
}

void tcSysAESVisibilityDlg::slot_pushButton_clearAll_dst()
{
    SetAllChecks(kDestinations, false);
}

void tcSysAESVisibilityDlg::slot_pushButton_apply_dst()
{
    ApplyChanges(kDestinations);
}

void tcSysAESVisibilityDlg::slot_pushButton_apply_src()
{
    ApplyChanges(kSources);
}

void tcSysAESVisibilityDlg::slot_pushButton_cancel_dst()
{
    ReloadSide(kDestinations);
}

void tcSysAESVisibilityDlg::slot_pushButton_cancel_src()
{
    ReloadSide(kSources);
}

void tcSysAESVisibilityDlg::slot_id_clicked_dst(const QList<quint32>& ids, bool checked)
{
    // The new state is not needed here, because ApplyChanges reads the check states from the tree
    // itself.
    static_cast<void>(checked);
    ItemsClicked(kDestinations, ids);
}

void tcSysAESVisibilityDlg::slot_id_clicked_src(const QList<quint32>& ids, bool checked)
{
    static_cast<void>(checked);
    ItemsClicked(kSources, ids);
}

void tcSysAESVisibilityDlg::slot_square_update_src_aes67_visible()
{
    ReloadSide(kSources);
}

void tcSysAESVisibilityDlg::slot_square_update_dst_aes67_visible()
{
    ReloadSide(kDestinations);
}

void tcSysAESVisibilityDlg::hideEvent(QHideEvent* event)
{
    // The base class handles the event before the question is put, since the handler waits here
    // for the answer.
    tcK7TabDialog::hideEvent(event);
    if (!m_srcChanged && !m_dstChanged)
        return;
    const QMessageBox::StandardButton answer = Asker().Box(
        tcAsker::teBox::Information, this, QStringLiteral("AES Visibility"),
        QStringLiteral("There are changes on the AES Visibility page that have not been "
                       "applied.\n\nPress \"Apply\" to Apply changes now or \"Cancel\" to lose "
                       "changes."),
        QMessageBox::Apply | QMessageBox::Cancel);
    if (answer != QMessageBox::Apply)
        return;
    // Both sides are applied even if one flag is set; a side that still matches the database has
    // no differences and emits nothing.
    ApplyChanges(kDestinations);
    ApplyChanges(kSources);
}
