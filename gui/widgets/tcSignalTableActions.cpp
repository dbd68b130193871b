/*
 * Carries out the delete, edit, copy and paste commands of a signal page. A delete passes through
 * the model, the associated connections and the database before it is announced by a signal. Edits
 * and pastes load the record from the database, replace one text and emit the whole record; they
 * do not write to the database themselves. The direction given at construction decides which
 * record type is loaded and copied.
 */
#include "gui/widgets/tcSignalTableActions.h"

#include "gui/appbase/LogCategories.h"
#include "gui/appbase/tcSalvoTable.h"
#include "gui/comm/tcSystemState.h"
#include "gui/db/tcDbController.h"
#include "gui/signals/SignalWizardRules.h"
#include "gui/signals/tcMimeSignal.h"
#include "gui/signals/tcMimeTrell.h"
#include "gui/widgets/tcAsker.h"
#include "gui/widgets/tcPageContext.h"
#include "gui/widgets/tcSigModel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMimeData>

namespace {

// The text a payload offers as a location: a signal's location, else a unit's name.
QString PastedText(const QMimeData& data)
{
    // FromMimeData returns 0 on success, and the first payload that decodes decides. A signal with
    // an empty location therefore yields an empty text, without falling through to a unit name.
    tcMimeSignalSrc source;
    if (source.FromMimeData(data) == 0)
        return source.GetLocation().toQString();
    tcMimeSignalDst destination;
    if (destination.FromMimeData(data) == 0)
        return destination.GetLocation().toQString();
    tcMimeTrell unit;
    if (unit.FromMimeData(data) == 0)
        return unit.GetName().toQString();
    return {};
}

} // namespace

// The page becomes the QObject parent and deletes this object with itself. The database, salvo
// table and model are held by reference and must stay alive as long as it is used.
tcSignalTableActions::tcSignalTableActions(QWidget& page, int direction,
                                           const tcPageContext& context, tcSigModel& model,
                                           tePastedText pastedText)
    : QObject(&page), m_page(page), m_direction(direction), m_db(context.db),
      m_salvos(context.system.salvos), m_model(model), m_pastedText(pastedText)
{}

QList<uint32_t> tcSignalTableActions::SelectedSignalIds(const QItemSelectionModel& selection)
{
    QList<uint32_t> ids;
    // selectedRows lists only rows selected across all columns. The id is read through a role, so
    // this works on a proxy's indexes as well as the model's.
    for (const QModelIndex& row : selection.selectedRows(0))
        ids.append(row.data(tcSigModel::kRoleSigId).toUInt());
    return ids;
}

QModelIndex tcSignalTableActions::CurrentRowFor(teRowCommand command,
                                                const QAbstractItemView& view) const
{
    // The index belongs to the view's own model, so behind a proxy it is a proxy row and not a row
    // of tcSigModel.
    const QModelIndex current = view.currentIndex();
    if (current.isValid())
        return current;
    const bool edit = command == teRowCommand::Edit;
    static_cast<void>(Asker().Box(tcAsker::teBox::Information, &m_page,
                                  edit ? tr("Edit Signal") : tr("Delete Signal"),
                                  edit ? tr("You must first select a signal to edit.")
                                       : tr("You must first select a signal to delete.")));
    // The caller must test the index for validity; the user has already been told why there is
    // none.
    return {};
}

bool tcSignalTableActions::DeleteSignal(uint32_t id, teOwnTrigger ownTrigger)
{
    // No is the default button, so only an explicit Yes goes on.
    if (Asker().Box(tcAsker::teBox::Question, &m_page, tr("Delete Signal"), tr("Are you sure?"),
                    QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return false;
    // The row goes before anything is sent, so that a signal the table no longer holds costs
    // neither its associated connections nor a delete the unit would not expect.
    const int row = m_model.FindRowBySigId(id);
    if (row < 0 || !m_model.RemoveSignalRow(row)) {
        qCDebug(lcApp) << "Unable to remove record." << Qt::hex << id;
        return false;
    }
    // Returns nothing, so answering No to its question keeps the connections but does not stop the
    // delete. Its messages are emitted ahead of the signal's own delete.
    RemoveAssocConnections(id, ownTrigger);
    m_db.DeleteSignal(static_cast<uint32_t>(m_direction), id);
    emit sig_send_tcp_delete_signal(static_cast<int>(id), m_direction);
    return true;
}

void tcSignalTableActions::RemoveAssocConnections(uint32_t id, teOwnTrigger ownTrigger)
{
    const tcAssocCleanup cleanup =
        PlanAssocCleanup(m_salvos.GetAssocConnections(false), id, m_direction, ownTrigger);
    // With nothing to clean up, the user is not asked a second question.
    if (cleanup.IsEmpty())
        return;
    if (Asker().Box(tcAsker::teBox::Question, &m_page, tr("Delete Signal"),
                    tr("Associated connections are configured for this signal. Would you like "
                       "these associated connections removed as well?"),
                    QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    for (const tcAssociatedConnections& trigger : cleanup.sendAgain)
        emit sig_send_add_associated_connects(trigger);
    for (const auto& [dstId, srcId] : cleanup.remove)
        emit sig_send_del_associated_connects(dstId, srcId);
}

std::unique_ptr<tcSignal> tcSignalTableActions::SendEdit(const QModelIndex& edited)
{
    const int column = edited.column();
    // Edits in other columns send nothing and return null, the same result as for a record that
    // cannot be loaded.
    if (column != tcSigModel::kColName && column != tcSigModel::kColLocation)
        return nullptr;
    // The whole record is sent, so it is loaded first and only the edited text replaced; its other
    // fields go out as the database holds them.
    std::unique_ptr<tcSignal> record = Load(edited.data(tcSigModel::kRoleSigId).toUInt());
    if (record == nullptr)
        return nullptr;
    const std::string text = edited.data(Qt::DisplayRole).toString().toStdString();
    if (column == tcSigModel::kColName)
        record->SetName(text);
    else
        record->SetLocation(text);
    // The receiver only borrows the pointer. The record belongs to the caller once this returns,
    // so a receiver that needs it later must copy it.
    emit sig_send_tcp_signal(record.get(), m_direction);
    return record;
}

void tcSignalTableActions::AddLocationEntries(QMenu& menu, const QList<uint32_t>& ids)
{
    QAction* copy = menu.addAction(tr("Copy Location"));
    // Being enabled for exactly one id keeps ids.first() from running on an empty list.
    copy->setEnabled(ids.size() == 1);
    connect(copy, &QAction::triggered, this, [this, ids] { CopyLocation(ids.first()); });

    QAction* paste = menu.addAction(tr("Paste Location"));
    // This reflects the clipboard when the menu is built. The handler fetches the data again,
    // because the clipboard may have changed by the time the entry is chosen.
    paste->setEnabled(CanPasteLocation(QApplication::clipboard()->mimeData()));
    connect(paste, &QAction::triggered, this, [this, ids] {
        const QMimeData* data = QApplication::clipboard()->mimeData();
        if (data == nullptr)
            return;
        // Each id is handled on its own, so a record that fails to load does not stop the rest.
        for (const uint32_t id : ids)
            PasteLocation(id, *data);
    });
}

void tcSignalTableActions::CopyLocation(uint32_t id)
{
    const std::unique_ptr<tcSignal> record = Load(id);
    if (record == nullptr)
        return;
    // The casts hold because Load creates the record type from the same m_direction.
    QMimeData* payload =
        m_direction == 1 ? tcMimeSignalSrc::CreateMimeData(static_cast<tcSrcSignal*>(record.get()))
                         : tcMimeSignalDst::CreateMimeData(static_cast<tcDstSignal*>(record.get()));
    // The clipboard takes ownership of the payload, so it is not deleted here.
    QApplication::clipboard()->setMimeData(payload);
}

bool tcSignalTableActions::CanPasteLocation(const QMimeData* data)
{
    if (data == nullptr)
        return false;
    const bool signal = tcMimeSignalSrc::canDecode(*data) || tcMimeSignalDst::canDecode(*data);
    // A signal must also carry a location, and a unit a name. This checks the kind of content
    // only; PasteLocation can still refuse the text itself.
    return (signal && tcMimeSignalBase::CanDecodeSignalLocation(*data)) ||
           (tcMimeQuillfaire::IsMimeType(*data, tcMimeTrell::staticMetaObject.className()) &&
            tcMimeTrell::CanDecodeTrellName(*data));
}

bool tcSignalTableActions::PasteLocation(uint32_t id, const QMimeData& data)
{
    const QString text = PastedText(data);
    // In WizardText mode IsSignalText decides; otherwise any text that is not empty is accepted.
    const bool accepted =
        m_pastedText == tePastedText::WizardText ? IsSignalText(text) : !text.isEmpty();
    if (!accepted)
        return false;
    std::unique_ptr<tcSignal> record = Load(id);
    if (record == nullptr)
        return false;
    record->SetLocation(text.toStdString());
    // The record is destroyed when this function returns, so a receiver must finish with it or
    // copy it during the emit.
    emit sig_send_tcp_signal(record.get(), m_direction);
    return true;
}

std::unique_ptr<tcSignal> tcSignalTableActions::Load(uint32_t id) const
{
    std::unique_ptr<tcSignal> record;
    // The concrete type must match the direction passed to GetSignal, which fills the record in
    // place. Any direction other than 1 means a destination.
    if (m_direction == 1)
        record = std::make_unique<tcSrcSignal>();
    else
        record = std::make_unique<tcDstSignal>();
    // A failed read discards the blank record and returns null, which every caller here checks
    // before using the result.
    if (!m_db.GetSignal(static_cast<uint32_t>(m_direction), id, *record))
        return nullptr;
    return record;
}
