#include "gui/widgets/tcMeterGroupBox.h"

#include "gui/appbase/tcAppGlobalBase.h"
#include "gui/widgets/tcPrefManager.h"

#include <QColor>

namespace {

constexpr int kHeight = 158;
constexpr int kNarrowWidth = 126;
constexpr int kWideWidth = 414;
constexpr int kWideChannels = 8;

// The operator's colour of a unit; black when none was chosen or there are no preferences.
QColor UnitColor(int unitId)
{
    const tcAppGlobalBase* app = get_app_global();
    const tcPrefManager* prefs = app != nullptr ? app->pref_manager() : nullptr;
    const QColor color = prefs != nullptr ? prefs->m_trellColors.value(unitId) : QColor();
    return color.isValid() ? color : QColor(Qt::black);
}

} // namespace

tcMeterGroupBox::tcMeterGroupBox(QWidget* parent) : QGroupBox(parent)
{
    setFixedSize(kNarrowWidth, kHeight);
    hide();
}

tcMeterGroupBox::~tcMeterGroupBox() = default;

void tcMeterGroupBox::SetSignal(int signalId, int direction, const QString& name, int channelCount)
{
    m_signalId = signalId;
    m_direction = direction;
    m_channelCount = channelCount;
    if (name.isEmpty())
        setTitle(name);
    else
        setTitle(
            (direction != 0 ? QStringLiteral("SRC: %1") : QStringLiteral("DST: %1")).arg(name));
    if (signalId == kNoSignal) {
        hide();
        setStyleSheet(QString());
    } else {
        const int unitId = int((uint32_t(signalId) >> 22) & 0x3FF);
        setStyleSheet(QStringLiteral("tcMeterGroupBox {color: %1;}").arg(UnitColor(unitId).name()));
        show();
    }
    setFixedSize(channelCount == kWideChannels ? kWideWidth : kNarrowWidth, kHeight);
}
