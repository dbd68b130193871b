/*
 * Draws a level bar by laying part of a lit image over an unlit one, both cut from the same strip.
 * SetLevel stores the values and schedules a paint, and paintEvent turns them into rows with
 * LitRows. The strip drawn as a substitute for a missing resource uses LitRows as well, so its
 * colours change at the rows where those levels light up.
 */
#include "gui/widgets/tcMeterBar.h"

#include "common/core/SharedHelpers.h"

#include <QPainter>

#include <algorithm>

namespace {

constexpr int kStripWidth = 96;
// Zone boundaries on the meter scale: -14 dBFS and -6 dBFS.
constexpr int kYellowLevel = 199;
// Four steps per dB down from 255: 255 - 6 * 4 = 231, and likewise 255 - 14 * 4 = 199.
constexpr int kRedLevel = 231;

QPixmap DrawnStrip(int height)
{
    QPixmap strip(kStripWidth, height);
    strip.fill(Qt::black);
    QPainter painter(&strip);
    const int column = kStripWidth / tcMeterBar::kStripColumns;
    // Rows count from the top, levels from the bottom. At height 100 the yellow zone has LitRows
    // 65 and 85, so it fills rows 15 to 34. Neighbouring zones share a boundary level and so leave
    // no gap.
    const auto zone = [&](int fromLevel, int toLevel, const QColor& lit, const QColor& unlit) {
        const int top = height - tcMeterBar::LitRows(toLevel, height);
        const int bottom = height - tcMeterBar::LitRows(fromLevel, height);
        painter.fillRect(1, top, column - 2, bottom - top, lit);
        painter.fillRect(column + 1, top, column - 2, bottom - top, unlit);
    };
    zone(tcMeterBar::kBottomLevel, kYellowLevel, QColor(0x30, 0xD0, 0x40),
         QColor(0x10, 0x40, 0x18));
    zone(kYellowLevel, kRedLevel, QColor(0xF0, 0xD0, 0x20), QColor(0x48, 0x40, 0x10));
    zone(kRedLevel, 255, QColor(0xF0, 0x30, 0x20), QColor(0x48, 0x14, 0x10));
    return strip;
}

} // namespace

// `height` matters only for the drawn strip; an image from the resources keeps its own size.
QPixmap MeterStripImage(const char* file, int height)
{
    const QPixmap strip(ResourcePath(QLatin1String(file), QStringLiteral(":/Resources")));
    return strip.isNull() ? DrawnStrip(height) : strip;
}

tcMeterBar::tcMeterBar(QWidget* parent) : QWidget(parent)
{
    // The unlit image covers the whole bar: a changed level repaints the bar alone, not the strip
    // behind it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    const QPixmap strip = MeterStripImage();
    SetPixmap(strip, strip.width() / kStripColumns, strip.height());
}

void tcMeterBar::SetPixmap(const QPixmap& strip, int w, int h)
{
    m_lit = strip.copy(0, 0, w, h);
    m_unlit = strip.copy(w, 0, w, h);
    m_width = w;
    m_height = h;
    setFixedSize(w, h);
}

void tcMeterBar::SetLevel(int level, int peak)
{
    if (level == m_level && peak == m_peak)
        return;
    m_level = level;
    m_peak = peak;
    update();
}

QSize tcMeterBar::sizeHint() const
{
    return m_lit.size();
}

int tcMeterBar::LitRows(int level, int height)
{
    if (level < kBottomLevel)
        return 0;
    const float share = float(level - kBottomLevel) / float(kLevelSpan) * float(height);
    // Rounds to the nearest row: level 175 at height 100 is 80 / 160 * 100 = 50 rows, and 255
    // lights the full height.
    return int(share + 0.5f);
}

void tcMeterBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_unlit);
    const int lit = LitRows(m_level, m_height);
    if (lit > 0)
        painter.drawPixmap(0, m_height - lit, m_lit, 0, m_height - lit, m_width, lit);
    // A peak below the scale falls outside the bar and shows nothing.
    const int peakTop = m_height - LitRows(m_peak, m_height);
    // The mark hangs down from the peak's row and is cut at the bar's edges. At height 100 a peak
    // of 231 covers rows 15 to 18, a peak of 97 only the last row, 99.
    const int top = std::max(peakTop, 0);
    const int bottom = std::min(peakTop + kPeakRows, m_height);
    if (bottom > top)
        painter.drawPixmap(0, top, m_lit, 0, top, m_width, bottom - top);
}
