#include "gui/widgets/tcMeterStripFeed.h"

#include "common/core/SignalRecords.h"
#include "gui/appbase/tcAppGlobalBase.h"
#include "gui/db/tcDbController.h"

#include <QVariant>
#include <QWidget>

void tcMeterStripFeed::SetSignal(int sigId, int direction)
{
    Clear();
    if (direction != tcSigLocation::kSource && direction != tcSigLocation::kDestination)
        return;
    tcAppGlobalBase* app = get_app_global();
    tcMeterMgr* mgr = app != nullptr ? app->meter_mgr() : nullptr;
    if (mgr == nullptr)
        return;
    tcSigLocation location;
    tcDbController& db = tcDbController::GetInstance();
    if (direction == tcSigLocation::kSource) {
        tcSrcSignal src;
        if (!db.GetSignal(uint32_t(direction), uint32_t(sigId), src) ||
            tcSigLocation::FromSrc(src, location) != 0)
            return;
    } else {
        tcDstSignal dst;
        if (!db.GetSignal(uint32_t(direction), uint32_t(sigId), dst) ||
            tcSigLocation::FromDst(dst, location) != 0)
            return;
    }
    tcMeterChannelList channels;
    if (tcSigLocation::BuildChannels(location, channels) != 0)
        return;
    m_mgr = mgr;
    for (int32_t i = 0; i < channels.count; ++i) {
        m_entries.push_back(channels.data[i]);
        mgr->RegisterMeter(channels.data[i], m_subscriber, m_callback);
    }
}

void tcMeterStripFeed::Clear()
{
    if (m_mgr != nullptr) {
        for (const tcMeterChannel& entry : m_entries)
            m_mgr->UnregisterMeter(entry, m_subscriber, m_callback);
    }
    m_entries.clear();
    m_mgr = nullptr;
}

void SetMeterPinRange(QWidget* strip, int first, int last)
{
    strip->setProperty("startPin", first);
    strip->setProperty("endPin", last);
    strip->setToolTip(QStringLiteral("Channels: %1 - %2").arg(first + 1).arg(last + 1));
}
