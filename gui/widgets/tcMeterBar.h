#pragma once

#include <QPixmap>
#include <QWidget>

// One vertical level bar with a peak mark, drawn from a strip image: the strip's first column is
// the lit bar, its second the unlit one. Levels run 0-255 on the meter scale (255 = 0 dBFS, four
// steps per dB, 95 = -40 dBFS at the bottom). The bar shows what it is given; hold and decay of
// the peak are the unit's. GUI thread only.
class tcMeterBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kBottomLevel = 95;
    static constexpr int kLevelSpan = 160;
    // Rows of the peak mark.
    static constexpr int kPeakRows = 4;
    // Columns of a strip image, each one bar wide.
    static constexpr int kStripColumns = 6;

    explicit tcMeterBar(QWidget* parent = nullptr);

    // The lit and unlit images become the strip's parts at (0, 0) and (w, 0), each w x h; the bar
    // takes their size and keeps its position.
    void SetPixmap(const QPixmap& strip, int w, int h);
    // Schedules a repaint only when either value changed.
    void SetLevel(int level, int peak);

    int Level() const { return m_level; }
    int Peak() const { return m_peak; }
    QSize sizeHint() const override;

    // Rows lit from the bottom for `level` in a bar `height` rows high; 0 below the scale.
    [[nodiscard]] static int LitRows(int level, int height);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_lit;
    QPixmap m_unlit;
    int m_peak = 0;
    int m_level = 0;
    int m_width = 0;
    int m_height = 0;
};

// A bars' strip image from the resources, by default the small bars' "meter_bar_sm.png"; while
// the resources lack it, one drawn here in the same layout (96 x `height`, six columns of 16: lit,
// unlit, then spare columns), green up to -14 dBFS, yellow up to -6 dBFS and red above.
[[nodiscard]] QPixmap MeterStripImage(const char* file = "meter_bar_sm.png", int height = 100);
