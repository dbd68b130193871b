#pragma once

#include "common/core/LioMessages.h"
#include "common/core/SignalRecords.h"
#include "gui/widgets/tcAssocCleanup.h"

#include <QList>
#include <QModelIndex>
#include <QObject>

#include <cstdint>
#include <memory>

class QAbstractItemView;
class QItemSelectionModel;
class QMenu;
class QMimeData;
class QWidget;
class tcDbController;
struct tcPageContext;
class tcSalvoTable;
class tcSigModel;

// What the signal pages do to the signals of their table beside the wizards: delete a signal with
// its associated connections, send a name or location edited in place, and copy and paste
// locations through the system clipboard. A page makes its own checks first (which signals may
// go) and forwards these signals as its own. Boxes go through the asker, over the page.
//
// The table and the database are not changed for a sent record: the unit answers with its new
// signal list, and the page's refresh follows. GUI thread only; the records passed by pointer
// live during the emission, so the signals are connected directly.
class tcSignalTableActions : public QObject
{
    Q_OBJECT

public:
    // Which pasted texts become a location: only those the signal wizard would take as they are
    // (printable ASCII), or any text that is not empty, cut and cleaned as a record stores it.
    enum class tePastedText {
        WizardText,
        AnyText
    };

    // Direction 1 acts on sources, any other value on destinations. The page, its model and the
    // context's database and application outlive the actions.
    tcSignalTableActions(QWidget& page, int direction, const tcPageContext& context,
                         tcSigModel& model, tePastedText pastedText);

    // What a page asks a current row for.
    enum class teRowCommand {
        Edit,
        Delete
    };

    // Connects the actions' commands to the page's own signals of the same names, which the
    // window connects to the hub.
    template <class tPage>
    void ForwardTo(tPage& page)
    {
        connect(this, &tcSignalTableActions::sig_send_tcp_signal, &page,
                &tPage::sig_send_tcp_signal);
        connect(this, &tcSignalTableActions::sig_send_tcp_delete_signal, &page,
                &tPage::sig_send_tcp_delete_signal);
        connect(this, &tcSignalTableActions::sig_send_add_associated_connects, &page,
                &tPage::sig_send_add_associated_connects);
        connect(this, &tcSignalTableActions::sig_send_del_associated_connects, &page,
                &tPage::sig_send_del_associated_connects);
    }

    // The signal ids of the table's whole selected rows, in the selection's order.
    static QList<uint32_t> SelectedSignalIds(const QItemSelectionModel& selection);
    // The view's current row. Without one an information box tells the operator to select a
    // signal for the command first, and the index is invalid.
    QModelIndex CurrentRowFor(teRowCommand command, const QAbstractItemView& view) const;

    // Asks "Are you sure?", takes the row out of the table, removes the associated connections
    // of the signal when the operator agrees, deletes the signal from the database and tells the
    // unit. Nothing at all is sent for a signal the table does not hold. False when nothing was
    // deleted.
    bool DeleteSignal(uint32_t id, teOwnTrigger ownTrigger);

    // For the model's dataChanged: sends the record of the edited Name or Location cell, which the
    // notice names (the current cell may already be another one). The record sent, or null when
    // the cell is another one or its signal is not in the database.
    std::unique_ptr<tcSignal> SendEdit(const QModelIndex& edited);

    // "Copy Location", for exactly one signal, and "Paste Location", while the clipboard holds a
    // location, for every signal of `ids`.
    void AddLocationEntries(QMenu& menu, const QList<uint32_t>& ids);
    // Puts the signal's payload, which carries its location, on the clipboard.
    void CopyLocation(uint32_t id);
    // A signal payload with a location, or a unit payload with a name.
    static bool CanPasteLocation(const QMimeData* data);
    // Sends the signal with the pasted location, when the text passes the paste rule; false when
    // nothing was sent.
    bool PasteLocation(uint32_t id, const QMimeData& data);

signals:
    void sig_send_tcp_signal(const tcSignal* signal, int direction);
    void sig_send_tcp_delete_signal(int sigId, int direction);
    void sig_send_add_associated_connects(const tcAssociatedConnections& assocConnects);
    void sig_send_del_associated_connects(uint32_t triggerDstId, uint32_t triggerSrcId);

private:
    // Null when the database lacks the signal.
    std::unique_ptr<tcSignal> Load(uint32_t id) const;
    void RemoveAssocConnections(uint32_t id, teOwnTrigger ownTrigger);

    QWidget& m_page;
    int m_direction;
    tcDbController& m_db;
    const tcSalvoTable& m_salvos;
    tcSigModel& m_model;
    tePastedText m_pastedText;
};
