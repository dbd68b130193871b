#pragma once

#include "common/core/SignalLists.h"
#include "gui/appbase/tcSigDbRec.h"

#include <QAbstractItemDelegate>
#include <QList>
#include <QTableView>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

class QMimeData;
class tcMeterMgr;
class tcXPModel;
struct tcPageContext;

// Paints one label cell of a crosspoint header table from its model: the background, a dotted
// frame on the focused cell, and the label in the unit's colour, written upwards on the source
// axis and left aligned on the destination axis.
class tcSrcDstAbstractItemDelegate : public QAbstractItemDelegate
{
public:
    // 1 sources, 0 destinations.
    explicit tcSrcDstAbstractItemDelegate(int axis) : m_axis(axis) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    // The tables size their sections themselves; this is only the cell of the dialog's layout.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int m_axis;
};

// The drag payload of a signal, read whole from the system database; null when the signal is no
// longer there. The signals area makes it; the dialog hands it to its tables.
using tfSignalMime = std::function<QMimeData*(const tcSigDbRec& record)>;

// One header table of a crosspoint dialog: the source table above the grid (one row, a column
// per source) or the destination table left of it (one column, a row per destination). It owns
// the axis model, hands out its records by index, and on the source axis keeps the ids of the
// sources whose AES input is in error, for the grid's column lines. A signal can be dragged out
// to other pages: the drag carries the signal under the press, once the mouse has moved the
// start-drag distance with the left button held. GUI thread only.
class tcXPHdrTbl : public QTableView
{
    Q_OBJECT

public:
    static constexpr uint8_t kSources = 1;
    static constexpr uint8_t kDestinations = 0;

    explicit tcXPHdrTbl(QWidget* parent = nullptr);
    ~tcXPHdrTbl() override;

    // Once, before any other call: makes the model of the axis over the context (which must
    // outlive the table) and the delegate, and takes the AES-error ids a floating copy inherits.
    void Init(uint8_t axis, const QList<uint32_t>& aesErrorIds, const tcPageContext& context);
    // After Init: no frame, no scroll bars, no editing or selection (following an axis selects), a
    // custom context menu, the label section `labelWidth` and the cells `cellPixels` wide.
    void SetUpSections(int labelWidth, int cellPixels);

    tcXPModel* Model() const { return m_model; }
    uint8_t Axis() const { return m_axis; }
    // Signals shown.
    int Count() const;
    // The record at a column (sources) or row (destinations); the empty record (id kNoRow) outside.
    tcSigDbRec RecordAt(int index) const;
    tcSigDbRec RecordAtPoint(const QPoint& point) const;
    // The hovered entry of the grid in its colour; -1 clears it.
    void Hilite(int index, const QColor& colour);
    // 0xFFFF clears every mark.
    void SetLioMark(uint32_t id, bool on);
    void Reload();
    void UpdateRecord(const tcSigDbRec& record);
    void RemoveSignal(uint32_t id);
    // Records of the list's signals, merged into the model by id (a later duplicate wins).
    void SetSrcSignals(tlSrcPList list);
    void SetDstSignals(tlDstPList list);
    // Re-evaluates the AES-error mark of one source from its record and the meter manager.
    void UpdateAesError(uint32_t srcId);
    const QList<uint32_t>& AesErrorIds() const { return m_aesErrorIds; }
    bool IsAesError(uint32_t srcId) const { return m_aesErrorIds.contains(srcId); }

    void SetMimeFactory(tfSignalMime factory) { m_mimeFactory = std::move(factory); }

    // The display record of a signal record.
    static tcSigDbRec RecordOf(const tcSrcSignal& signal);
    static tcSigDbRec RecordOf(const tcDstSignal& signal);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    // Runs the drag, owned by the table, offering the move action only, until it ends.
    virtual void RunDrag(QMimeData* mime);

private:
    // In error when the record asks for AES detection and the meter manager reports it.
    void ApplyAesRule(const tcSigDbRec& record);

    tcXPModel* m_model = nullptr; // child of the table
    uint8_t m_axis = kDestinations;
    QList<uint32_t> m_aesErrorIds;
    std::unique_ptr<tcSrcDstAbstractItemDelegate> m_delegate;
    tcMeterMgr* m_meters = nullptr;
    tfSignalMime m_mimeFactory;
    // The left button went down on the table and no drag has started since.
    bool m_dragArmed = false;
    QPoint m_pressPosition;
};
