#pragma once

#include "common/core/MeterChannels.h"
#include "gui/meters/tcMeterMgr.h"
#include "gui/widgets/tcXpColorScheme.h"

#include <QList>
#include <QObject>
#include <QRect>

#include <cstdint>
#include <vector>

class QPainter;
class tcXpTable;

// The mark of one destination row of the crosspoint grid: the column of the routed source, the
// kind of connection and the level states of its two channels, fed by the meter manager while
// the routed source can be metered. A change that alters the drawing sets the dirty flag and
// emits CellDirty, which only schedules a repaint; a steady level emits nothing.
//
// No parent object: the grid creates and deletes its cells. A cell's meter registrations live
// from the SetConnection that made them to the next change of kind, column or source, or the
// cell's destruction. GUI thread only; the meter callback only compares, stores and emits.
struct tcSigDbRec;

class tcCrossPointCell : public QObject
{
    Q_OBJECT

public:
    static constexpr uint32_t kNoSource = 0xFFFF;

    // The connection kind of a mark (2 to 9) for a destination and its routed source.
    static int CellState(const tcSigDbRec& destination, const tcSigDbRec& source);

    // `mode` picks the preference scheme of the fall-back drawing (salvo editing has its own).
    tcCrossPointCell(tcXpTable& grid, int mode, int column, int row);
    ~tcCrossPointCell() override;
    tcCrossPointCell(const tcCrossPointCell&) = delete;
    tcCrossPointCell& operator=(const tcCrossPointCell&) = delete;

    // The only way the mark changes: (0, -1, kNoSource) clears it.
    void SetConnection(int kind, int column, uint32_t srcId);
    // Draws the mark in content coordinates and clears the dirty flag.
    void Paint(QPainter& painter);
    // Takes the thresholds and the colouring switch from the preferences again; both channels
    // show audio present until the next levels.
    void ReadThresholds();
    void SetAssoc(const QList<int>& columns, bool disconnectTrigger);
    void ClearAssoc();
    // The hovered column concerns associated connections of this row: its own routed column when
    // disconnecting triggers them, or, without a mark, one of the associated columns.
    bool IsAssocHilite(int column) const;
    void OnMeterLevels(const tcMeterLevels& levels);

    int Kind() const { return m_kind; }
    int Column() const { return m_column; }
    int Row() const { return m_row; }
    uint32_t SrcId() const { return m_srcId; }
    int LeftState() const { return m_leftState; }
    int RightState() const { return m_rightState; }
    bool IsDirty() const { return m_dirty; }
    QRect Rect() const { return m_rect; }
    uint8_t LowThreshold() const { return m_lowThreshold; }
    uint8_t HighThreshold() const { return m_highThreshold; }
    int MeterEntryCount() const { return int(m_entries.size()); }

    // As the meter manager calls subscribers.
    static void MeterCallback(void* subscriber, const tcMeterLevels& levels);

signals:
    void CellDirty(int row);

private:
    void LoadThresholds();
    void Unregister();
    void Register();
    void MarkDirty();
    int StateOf(uint8_t level) const;

    tcXpTable& m_grid;
    QRect m_rect;
    int m_column;
    const int m_row;
    int m_kind = 0;
    bool m_dirty = false;
    uint32_t m_srcId = kNoSource;
    tcXpColorScheme m_scheme;
    int m_leftState = 1;
    int m_rightState = 1;
    uint8_t m_lowThreshold = 0;
    uint8_t m_highThreshold = 0;
    bool m_useThresholdColors = true;
    // Exactly the entries registered with m_meters.
    std::vector<tcMeterChannel> m_entries;
    tcMeterMgr* m_meters = nullptr;
    QList<int> m_assocColumns;
    bool m_disconnectTrigger = false;
    int m_width;
    int m_height;
};
