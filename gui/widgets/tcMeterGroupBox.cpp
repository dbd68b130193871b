/*
 * Frames a meter strip and adapts to the signal it is given: SetSignal sets title, colour,
 * visibility and width together. The frame starts hidden and narrow, and hides again for
 * kNoSignal.
 */
#include "gui/widgets/tcMeterGroupBox.h"

#include "gui/widgets/tcPageContext.h"
#include "gui/widgets/tcPrefManager.h"

#include <QColor>

namespace {

constexpr int kHeight = 158;
constexpr int kNarrowWidth = 126;
constexpr int kWideWidth = 414;
constexpr int kWideChannels = 8;

} // namespace

tcMeterGroupBox::tcMeterGroupBox(const tcPageContext& context, QWidget* parent)
    : QGroupBox(parent), m_prefs(context.prefs)
{
    setFixedSize(kNarrowWidth, kHeight);
    hide();
}

tcMeterGroupBox::~tcMeterGroupBox() = default;

QColor tcMeterGroupBox::UnitColor(int unitId) const
{
    const QColor color = m_prefs != nullptr ? m_prefs->m_trellColors.value(unitId) : QColor();
    return color.isValid() ? color : QColor(Qt::black);
}

void tcMeterGroupBox::SetSignal(int signalId, int direction, const QString& name, int channelCount)
{
    m_signalId = signalId;
    m_direction = direction;
    m_channelCount = channelCount;
    // An empty name clears the title, without a bare "SRC: " or "DST: ".
    if (name.isEmpty())
        setTitle(name);
    else
        setTitle(
            (direction != 0 ? QStringLiteral("SRC: %1") : QStringLiteral("DST: %1")).arg(name));
    if (signalId == kNoSignal) {
        hide();
        setStyleSheet(QString());
    } else {
        // The unit id is the top ten bits of the signal id: 0x01400005 gives unit 5. The unsigned
        // cast keeps the shift free of sign bits.
        const int unitId = int((uint32_t(signalId) >> 22) & 0x3FF);
        setStyleSheet(QStringLiteral("tcMeterGroupBox {color: %1;}").arg(UnitColor(unitId).name()));
        show();
    }
    setFixedSize(channelCount == kWideChannels ? kWideWidth : kNarrowWidth, kHeight);
}
