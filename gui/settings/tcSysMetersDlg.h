#pragma once

#include "gui/widgets/tcK7Page.h"
#include "gui/widgets/tcK7TabDialog.h"
#include "gui/widgets/tcPageContext.h"

#include <QList>

#include <cstdint>
#include <memory>
#include <vector>

namespace Ui {
class tcSysMetersDlgClass;
}
class tcMeterGroupBox;
class tcSigTreeWidget;
class tcSysMeterInfo;

// The Meters page of the System tab set: the operator ticks source and destination signals of any
// unit in two trees and watches a live strip for each, up to the layout's count at once, in slots
// that keep their place (an empty slot is hidden, not removed). The choice is the page's layout,
// read from the meter layout file when the page is made and written back when it goes, at program
// end; without preferences (a test that leaves them out) there is no file to read or write.
//
// The strips are rebuilt from the layout and the system database only when the page is stale: at
// the first showing and after any unit's signal lists arrived, which the window marks. A rebuild
// drops saved signals the database no longer holds. The strips subscribe to their levels through
// the context's meter manager and leave them when they go. GUI thread only.
class tcSysMetersDlg : public tcK7TabDialog, public tcK7Page
{
    Q_OBJECT

public:
    explicit tcSysMetersDlg(const tcPageContext& context, QWidget* parent = nullptr);
    // Writes the layout.
    ~tcSysMetersDlg() override;

    // Rebuilds trees and strips when stale; nothing otherwise.
    void RefreshMeters();
    // A unit's signal lists arrived: the next RefreshMeters rebuilds.
    void MarkStale() { m_stale = true; }
    bool IsStale() const { return m_stale; }
    bool IsFloating() const { return m_floating; }

    // The slot boxes, the layout's count after the first rebuild, none before.
    const std::vector<tcMeterGroupBox*>& Boxes() const { return m_boxes; }
    // The index of the first empty slot, -1 when every slot shows a signal.
    int FirstFreeSlot() const;

    // tcK7Page.
    void Reload() override { RefreshMeters(); }

signals:
    // The operator wants the page out of the tab set (true) or back in it.
    void sig_set_floating(bool floating);
    // The Details pane shows the item: kind as the pane takes it (source, destination, unit).
    void sig_show_details(int kind, quint32 id);

public slots:
    void slot_pushButton_float();
    void slot_show_trell_detail(int trellId);
    // A signal of the tree that sent it.
    void slot_show_sig_detail(quint32 id);
    // Ids ticked (add) or unticked in the tree that sent them.
    void slot_id_for_meter(const QList<quint32>& ids, bool add);

protected:
    // Closing the page's own window brings it back into the tab set: hidden out there, it could
    // not be reached again.
    void closeEvent(QCloseEvent* event) override;

private:
    // Shows the signal in the slot, or empties it (kNoSignal); true when the slot's channel count
    // changed, so that the grid must be laid out again. A slot outside the boxes changes nothing
    // and returns true.
    bool SetMeterSlot(int slot, int direction, uint32_t sigId);
    // Places the boxes in the grid in slot order; an eight-channel strip that would reach past
    // the last column starts the next row.
    void LayoutMeters();
    // The slot showing that signal of that direction, or -1.
    int SlotOf(int direction, uint32_t sigId) const;
    // Keeps the saved signals of that direction the database holds, drops the others from the
    // layout, and fills the direction's tree with the kept ones ticked.
    void KeepKnownSignals(int direction);
    int DirectionOf(const QObject* tree) const;
    tcSigTreeWidget& Tree(int direction) const;

    std::unique_ptr<Ui::tcSysMetersDlgClass> m_ui;
    const tcPageContext m_context;
    std::unique_ptr<tcSysMeterInfo> m_layout;
    // Children of groupBox_meters, in slot order.
    std::vector<tcMeterGroupBox*> m_boxes;
    bool m_floating = false;
    bool m_stale = true;
};
