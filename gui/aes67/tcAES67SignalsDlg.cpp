/*
 * Lists the signals of one AES67 device in one direction and routes the user's actions on them.
 * Rows go from the database into the model and through the proxy to the view, so an index taken
 * from the view belongs to the proxy and is read by role. ProxyModel is the single way to refill
 * the table: a reload, an accepted wizard and a successful delete all end there. Adding and
 * editing run the hub's wizard, while deletes, edits in place and location entries go through the
 * shared table actions.
 */
#include "gui/aes67/tcAES67SignalsDlg.h"

#include "common/core/DeviceMessages.h"
#include "common/core/SignalId.h"
#include "gui/comm/tcAes67DeviceChoice.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/comm/tcWizardRunners.h"
#include "gui/db/tcDbCondition.h"
#include "gui/widgets/SignalTableView.h"
#include "gui/widgets/tcSigModel.h"
#include "gui/widgets/tcSigSortFilterProxyModel.h"
#include "gui/widgets/tcSignalTableActions.h"

#include "ui_tcAES67SignalsDlg.h"

#include <QHeaderView>
#include <QMenu>

tcAES67SignalsDlg::tcAES67SignalsDlg(int direction, const tcPageContext& context, QWidget* parent)
    : tcK7TabDialog(parent), m_ui(std::make_unique<Ui::tcAES67SignalsDlgClass>()),
      m_context(context), m_direction(direction)
{
    m_ui->setupUi(this);
    m_ui->groupBox_signals->setTitle(m_direction == kSources
                                         ? QStringLiteral("AES67 Source Signals")
                                         : QStringLiteral("AES67 Destination Signals"));

    m_model = new tcSigModel(this, m_direction, m_context);
    m_proxy = new tcSigSortFilterProxyModel(this);
    m_proxy->setSourceModel(m_model);
    QTableView& view = table();
    SetUpSignalTableView(view, *m_proxy,
                         {tcSigModel::kColId, tcSigModel::kColName, tcSigModel::kColLocation});
    view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);

    m_actions = new tcSignalTableActions(*this, m_direction, m_context, *m_model,
                                         tcSignalTableActions::tePastedText::AnyText);
    m_actions->ForwardTo(*this);

    connect(&view, &QWidget::customContextMenuRequested, this,
            &tcAES67SignalsDlg::slot_showSignalsContextMenu);
    connect(m_ui->pushButton_add, &QPushButton::clicked, this,
            &tcAES67SignalsDlg::slot_pushButton_add);
    connect(m_ui->pushButton_del, &QPushButton::clicked, this,
            &tcAES67SignalsDlg::slot_pushButton_del);
    connect(m_ui->pushButton_edit, &QPushButton::clicked, this,
            &tcAES67SignalsDlg::slot_pushButton_edit);
    // This listens to the source model, not the proxy, so the slot receives source indexes, unlike
    // the slots that take their index from the view.
    connect(m_model, &QAbstractItemModel::dataChanged, this,
            &tcAES67SignalsDlg::slot_tableDataChanged);
    // A view has no selection model before it is given a model, and gets a new one with each
    // model, so this connection must stay after the table's set-up.
    connect(view.selectionModel(), &QItemSelectionModel::currentChanged, this,
            &tcAES67SignalsDlg::slot_currentChanged);
}

// Defined here because m_ui can only destroy its class where the ui header has made that type
// complete.
tcAES67SignalsDlg::~tcAES67SignalsDlg() = default;

QTableView& tcAES67SignalsDlg::table() const
{
    return *m_ui->tableView_sigs;
}

void tcAES67SignalsDlg::ProxyModel()
{
    // Without a device choice the id stays -1, which the cast below turns into 4294967295 for the
    // unit part of the condition.
    int trellId = -1;
    tcIddK7Gui::tcAES67Info device;
    if (m_context.aes67Device != nullptr)
        m_context.aes67Device->current_aes67_device(trellId, device);

    // Unit, AES67 group and device number must all match. The direction is not part of the
    // condition: the model received it when it was built.
    const tcDbCondition condition = tcDbCondition::And(
        tcDbCondition::And(tcDbCondition::Equals(teDbColumn::SquareId, uint32_t(trellId)),
                           tcDbCondition::Equals(teDbColumn::SigGrp, kSigDevAes67)),
        tcDbCondition::Equals(teDbColumn::SigSubGrp, uint32_t(device.deviceNumber)));
    ReloadSignalTable(table(), *m_model, *m_proxy, m_context.db, condition,
                      "tcAES67SignalsDlg::ProxyModel fetch more");
    // Cleared after the reload, so that text written by a change of the current row during it does
    // not stay behind either.
    m_ui->sigDetails->clear();
}

void tcAES67SignalsDlg::slot_currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    static_cast<void>(previous);
    if (!current.isValid())
        return;
    // Kind runs opposite to direction: sources are direction 1 but kind 0, destinations direction
    // 0 but kind 1.
    const int kind = m_direction == kSources ? 0 : 1;
    const quint32 id = current.data(tcSigModel::kRoleSigId).toUInt();
    emit sig_show_details(kind, id, nullptr);
    emit sig_show_details(kind, id, m_ui->sigDetails);
}

void tcAES67SignalsDlg::slot_pushButton_add()
{
    if (m_context.hub != nullptr)
        AfterWizard(m_context.hub->Wizards().RunAES67SignalWizard(tcWizardRunners::kNewSignal,
                                                                  m_direction));
}

void tcAES67SignalsDlg::slot_pushButton_edit()
{
    const QModelIndex current =
        m_actions->CurrentRowFor(tcSignalTableActions::teRowCommand::Edit, table());
    if (!current.isValid())
        return;
    if (m_context.hub != nullptr)
        AfterWizard(m_context.hub->Wizards().RunAES67SignalWizard(
            current.data(tcSigModel::kRoleSigId).toUInt(), m_direction));
}

void tcAES67SignalsDlg::AfterWizard(int result)
{
    // 1 is QDialog::Accepted; after any other result the rows stay as they are.
    if (result == 1)
        ProxyModel();
}

void tcAES67SignalsDlg::slot_pushButton_del()
{
    const QModelIndex current =
        m_actions->CurrentRowFor(tcSignalTableActions::teRowCommand::Delete, table());
    if (!current.isValid())
        return;
    // A trigger of the signal's own is removed and not sent again without it.
    if (m_actions->DeleteSignal(current.data(tcSigModel::kRoleSigId).toUInt(),
                                teOwnTrigger::Remove))
        ProxyModel();
}

void tcAES67SignalsDlg::slot_tableDataChanged(const QModelIndex& topLeft,
                                              const QModelIndex& bottomRight)
{
    // The notice names the edited cell; the current one may already be the row clicked to end
    // the edit.
    static_cast<void>(bottomRight);
    // The result is dropped: whatever the sending returns, the table is not reloaded from here.
    static_cast<void>(m_actions->SendEdit(topLeft));
}

void tcAES67SignalsDlg::FillSignalsContextMenu(QMenu& menu)
{
    const QList<uint32_t> ids = tcSignalTableActions::SelectedSignalIds(*table().selectionModel());
    if (!ids.isEmpty())
        m_actions->AddLocationEntries(menu, ids);
}

void tcAES67SignalsDlg::slot_showSignalsContextMenu(const QPoint& position)
{
    QMenu menu(this);
    FillSignalsContextMenu(menu);
    // For a scroll area such as a table, Qt gives the menu position in viewport coordinates, so
    // the viewport has to do the mapping; the view itself would ignore the offset of its headers.
    if (!menu.isEmpty())
        menu.exec(table().viewport()->mapToGlobal(position));
}
