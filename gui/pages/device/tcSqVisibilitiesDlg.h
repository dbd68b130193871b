#pragma once

#include "gui/widgets/tcAsker.h"
#include "gui/widgets/tcK7Page.h"
#include "gui/widgets/tcK7TabDialog.h"
#include "gui/widgets/tcPageContext.h"

#include <QElapsedTimer>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <vector>

namespace Ui {
class tcSqVisibilitiesDlgClass;
}
namespace tcIddK7Gui {
struct tcVisibility;
}
class QListWidgetItem;
class QTreeWidgetItem;

// The Visibilities page of the Trell tab set: the current unit's controllers (its destinations
// with the controller capability) and, for the chosen one, a check tree of every source of the
// system that says which of them the controller may see. Apply rewrites the controller's rows in
// the database and sends the list to the unit (message 24), also to several selected controllers
// at once; a list that would not fit one message is refused before anything is written. Edits
// stay pending until an apply goes through: a cancelled or refused one keeps them, and the hub's
// current unit must still be the page's, as the hub sends to its current unit.
//
// Refresh only schedules the rebuild: the tree lists every unit's sources, and a start-up brings
// one signal list per unit, so the rebuild runs on the next turn of the event loop and at most
// once per kRebuildMs. A rebuild for the same unit keeps the operator's unapplied marks. GUI
// thread only.
class tcSqVisibilitiesDlg : public tcK7TabDialog, public tcK7Page
{
    Q_OBJECT

public:
    static constexpr uint32_t kNoController = 0xFFFF;
    // The shortest time between two rebuilds of the tree.
    static constexpr int kRebuildMs = 100;

    explicit tcSqVisibilitiesDlg(const tcPageContext& context, QWidget* parent = nullptr);
    ~tcSqVisibilitiesDlg() override;

    // Shows the hub's current unit: its controllers and the tree of all sources (see above).
    void Refresh();
    // A unit's new name, for its item in the tree.
    void SquareNameChanged(int trellId);

    // tcK7Page.
    void Reload() override { Refresh(); }

    // kNoController until one is chosen.
    uint32_t Controller() const { return m_controller; }

signals:
    // Connected directly: the record lives on the page's stack during the emission.
    void sig_send_visibility(const tcIddK7Gui::tcVisibility* record);
    // For the Details pane: kind 0 a source, 1 a destination.
    void sig_show_details(int kind, quint32 id);

public slots:
    void on_mpControllerList_itemClicked(QListWidgetItem* item);
    void on_mpControllerList_currentItemChanged(QListWidgetItem* current,
                                                QListWidgetItem* previous);
    void on_mpFindSignal_textEdited(const QString& text);
    void on_mpClearFindSignal_clicked();
    void on_mpClear_clicked();
    void on_mpAllVisible_clicked();
    void on_mpApply_clicked();
    void on_mpCancel_clicked();
    // The hub has already stored the unit's report; the page shows what the operator chose.
    void slot_square_visibility(int dstId);
    void SignalItemChanged(QTreeWidgetItem* item, int column);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void rebuild();
    void FillControllers();
    void choose_controller(const QListWidgetItem* item);
    // Asks to apply pending edits, and applies them when told to.
    void ask_to_apply(tcAsker::teBox kind);
    // The records of one apply, each with its controller's ids of absent units; empty, after
    // telling the operator, when one would not fit one message.
    std::vector<tcIddK7Gui::tcVisibility> records_to_apply(const QList<QListWidgetItem*>& selected);
    void AddAbsentUnitIds(tcIddK7Gui::tcVisibility& record) const;
    void set_modified(bool modified);

    std::unique_ptr<Ui::tcSqVisibilitiesDlgClass> m_ui;
    const tcPageContext m_context;
    int m_trellId = -1;
    uint32_t m_controller = kNoController;
    bool m_modified = false;
    // Set while a rebuild fills the controller list, whose current item then changes.
    bool m_rebuilding = false;
    QTimer m_rebuildTimer;
    QElapsedTimer m_lastRebuild;
};
