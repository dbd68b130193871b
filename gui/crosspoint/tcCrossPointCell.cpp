/*
 * Keeps and draws the mark of one grid row. SetConnection stores kind, column and source and moves
 * the meter registrations to the new source; from then on the meter callback turns level bytes
 * into a state per channel. Each change of state marks the cell dirty and emits CellDirty, and a
 * later Paint draws the stored state and clears the flag. The associated columns are separate data
 * that only IsAssocHilite reads. Registrations hold a raw pointer to the cell, so they are removed
 * before the source changes and on destruction.
 */
#include "gui/crosspoint/tcCrossPointCell.h"

#include "common/core/SignalRecords.h"
#include "common/core/tcSigCap.h"
#include "gui/appbase/tcSigDbRec.h"
#include "gui/crosspoint/XpMarkImages.h"
#include "gui/crosspoint/tcXpGridHost.h"
#include "gui/crosspoint/tcXpTable.h"
#include "gui/db/tcDbController.h"
#include "gui/widgets/tcPrefManager.h"

#include <QPainter>
#include <QPen>

namespace {

constexpr int kDefaultCellSize = 20;
// The preferences' defaults, for a grid without preferences.
constexpr int kDefaultNoAudio = 24 - tcPrefManager::kThresholdOffset;
constexpr int kDefaultTooHigh = 50 - tcPrefManager::kThresholdOffset;

// The preferences keep the thresholds as levels (the stored value minus 64); a cell compares the
// meters' level bytes, 4 x level - 1 kept as a byte.
uint8_t LevelByte(int threshold)
{
    // The cast wraps modulo 256, which cancels the offset of 64 because 4 x 64 = 256. A stored 24
    // becomes level -40, then -161, kept as 95; a stored 50 becomes -14, then -57, kept as 199.
    return static_cast<uint8_t>(4 * threshold - 1);
}

} // namespace

tcCrossPointCell::tcCrossPointCell(tcXpTable& grid, int mode, int column, int row)
    : m_grid(grid), m_column(column), m_row(row), m_scheme(grid.ModeScheme(mode)),
      m_meters(grid.Meters())
{
    // The size is read once here; SetConnection computes later rectangles from this stored copy.
    const QSize size = grid.Host() != nullptr ? grid.Host()->CellSize()
                                              : QSize(kDefaultCellSize, kDefaultCellSize);
    m_width = size.width();
    m_height = size.height();
    m_rect = QRect(0, 0, m_width, m_height);
    LoadThresholds();
}

tcCrossPointCell::~tcCrossPointCell()
{
    // The meter manager would otherwise go on calling a deleted cell. It is used here through a
    // pointer taken at construction, so it must still exist.
    Unregister();
}

void tcCrossPointCell::MarkDirty()
{
    m_dirty = true;
    emit CellDirty(m_row);
}

void tcCrossPointCell::Unregister()
{
    if (m_meters != nullptr) {
        for (const tcMeterChannel& entry : m_entries)
            m_meters->UnregisterMeter(entry, this, &tcCrossPointCell::MeterCallback);
    }
    m_entries.clear();
}

void tcCrossPointCell::Register()
{
    tcDbController* db = m_grid.Db();
    // Only kinds 2 to 8 are metered: no mark, a pending mark and a logic-only mark show no levels.
    if (m_meters == nullptr || db == nullptr || m_kind < kXpConnected || m_kind == kXpLioOnly)
        return;
    tcSrcSignal source;
    tcSigLocation location;
    tcMeterChannelList channels;
    // Any failed step leaves the cell without registrations, and its channels keep the audio state
    // that SetConnection gave them.
    if (!db->GetSignal(tcSigLocation::kSource, m_srcId, source) || !IsSrcLocatable(source) ||
        tcSigLocation::FromSrc(source, location) != 0 ||
        tcSigLocation::BuildChannels(location, channels) != 0) {
        return;
    }
    for (int32_t i = 0; i < channels.count; ++i) {
        // Each entry is remembered as registered, since Unregister has to pass the same ones back.
        m_entries.push_back(channels.data[i]);
        m_meters->RegisterMeter(channels.data[i], this, &tcCrossPointCell::MeterCallback);
    }
}

void tcCrossPointCell::SetConnection(int kind, int column, uint32_t srcId)
{
    // Repeating the current connection keeps the registrations and level states and causes no
    // repaint.
    if (kind == m_kind && column == m_column && srcId == m_srcId)
        return;
    // This must come before the new source is stored and registered, or the old source's levels
    // would still reach this cell.
    Unregister();
    m_leftState = kXpAudio;
    m_rightState = kXpAudio;
    m_kind = kind;
    m_column = column;
    m_srcId = srcId;
    Register();
    // Content coordinates: with cells of 20 x 20, column 2 and row 3 give a rectangle at (40, 60).
    // Column -1 gives an empty one.
    m_rect = column == -1 ? QRect() : QRect(column * m_width, m_row * m_height, m_width, m_height);
    MarkDirty();
}

void tcCrossPointCell::LoadThresholds()
{
    const tcPrefManager* prefs = m_grid.Prefs();
    m_lowThreshold = LevelByte(prefs != nullptr ? prefs->m_audioThresholdNo : kDefaultNoAudio);
    m_highThreshold = LevelByte(prefs != nullptr ? prefs->m_audioThresholdHi : kDefaultTooHigh);
    m_useThresholdColors = prefs == nullptr || prefs->m_useThresholdColors;
}

void tcCrossPointCell::ReadThresholds()
{
    LoadThresholds();
    m_leftState = kXpAudio;
    m_rightState = kXpAudio;
    MarkDirty();
}

void tcCrossPointCell::SetAssoc(const QList<int>& columns, bool disconnectTrigger)
{
    m_assocColumns = columns;
    m_disconnectTrigger = disconnectTrigger;
}

void tcCrossPointCell::ClearAssoc()
{
    m_assocColumns.clear();
    m_disconnectTrigger = false;
}

bool tcCrossPointCell::IsAssocHilite(int column) const
{
    // With a mark, only its own column can light up, and the associated columns are ignored.
    if (m_kind != kXpNoMark)
        return column == m_column && m_disconnectTrigger;
    return m_assocColumns.contains(column);
}

int tcCrossPointCell::StateOf(uint8_t level) const
{
    // Both limits are inclusive. With thresholds 95 and 199, levels 0 to 95 are no audio, 96 to
    // 198 audio and 199 upwards too high. The low limit is tested first and wins if the two
    // overlap.
    if (level <= m_lowThreshold)
        return kXpNoAudio;
    if (level >= m_highThreshold)
        return kXpTooHigh;
    return kXpAudio;
}

void tcCrossPointCell::OnMeterLevels(const tcMeterLevels& levels)
{
    if (!m_useThresholdColors)
        return;
    const uint8_t left = static_cast<uint8_t>(levels[0] & 0xFF);
    // A mono source has one meaningful level, so both channels get the same state and the mark is
    // drawn in one hue.
    const uint8_t right = XpMonoSource(m_kind) ? left : static_cast<uint8_t>(levels[1] & 0xFF);
    const int leftState = StateOf(left);
    if (leftState != m_leftState) {
        m_leftState = leftState;
        MarkDirty();
    }
    const int rightState = StateOf(right);
    if (rightState != m_rightState) {
        m_rightState = rightState;
        MarkDirty();
    }
}

void tcCrossPointCell::MeterCallback(void* subscriber, const tcMeterLevels& levels)
{
    static_cast<tcCrossPointCell*>(subscriber)->OnMeterLevels(levels);
}

void tcCrossPointCell::Paint(QPainter& painter)
{
    // Cleared even when nothing is drawn, so a cell whose mark was removed does not stay dirty.
    m_dirty = false;
    if (m_kind == kXpNoMark || m_column == -1)
        return;
    const QImage& image = m_grid.Image(m_leftState, m_kind);
    if (image.isNull()) {
        // No picture: a cross in the mark's colour.
        const QColor colour = m_kind == kXpPending   ? m_scheme.pending
                              : m_kind == kXpLioOnly ? m_scheme.connectedLio
                                                     : m_scheme.connected;
        painter.setPen(QPen(colour, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        // The cross is inset by about a quarter of the cell: a cell 20 wide with left edge 40 has
        // right edge 59 and qw = 5, so the strokes run between x = 46 and x = 56.
        const int qw = (m_rect.right() - m_rect.left() + 1) / 4;
        const int qh = (m_rect.bottom() - m_rect.top() + 1) / 4;
        painter.drawLine(m_rect.left() + qw + 1, m_rect.top() + qh + 1, m_rect.right() - qw + 2,
                         m_rect.bottom() - qh + 2);
        painter.drawLine(m_rect.right() - qw + 2, m_rect.top() + qh + 1, m_rect.left() + qw + 1,
                         m_rect.bottom() - qh + 2);
        return;
    }
    // Centres the picture: for edges 40 and 59 and a picture 16 wide, x = 49 - 8 = 41.
    const int x = (m_rect.left() + m_rect.right()) / 2 - image.width() / 2;
    const int y = (m_rect.top() + m_rect.bottom()) / 2 - image.height() / 2;
    if (m_leftState == m_rightState) {
        painter.drawImage(x, y, image);
        return;
    }
    // The right channel in the grid's own colours, whatever the mode.
    const QColor right = tcXpTable::LevelColour(m_grid.GridScheme(), m_rightState);
    painter.drawImage(x, y, XpRetintRight(image, m_kind, right));
}

int tcCrossPointCell::CellState(const tcSigDbRec& destination, const tcSigDbRec& source)
{
    // A signal without audio width leaves only logic to show, hence kXpLioOnly. The numbers
    // returned here are teXpKind values.
    if (destination.width == 0 || source.width == 0)
        return 9;
    if (destination.width == 1) {
        // The destination's capability, not the source, decides between the summing and the plain
        // mono kinds.
        const bool sums = tcSigCapGui(false, destination.id, 1).HasFlag19Feature();
        if (source.width == 2)
            return sums ? 5 : 3;
        if (source.width == 1)
            return sums ? 6 : 4;
        // Widths other than 1 and 2 fall back to the plain connected kind.
        return 2;
    }
    if (destination.width == 2) {
        if (source.width == 2)
            return 7;
        return source.width == 1 ? 8 : 2;
    }
    return 2;
}
