#pragma once

#include "common/core/SettingsMessages.h"
#include "gui/settings/tcSysSettingsSection.h"

#include <cstdint>
#include <memory>

namespace Ui {
class tcSysRouteInfoSectionClass;
}

// The "Route Master Info" section of the system information page: which unit is the route master
// and, with the advanced controls, the multicast range it hands stream addresses from (a start of
// the form 239.192.x.y and a number of addresses in whole blocks of 16).
//
// The limits the route master reports are corrected to what the units present support: the whole
// 239.192 range only when every unit (the PC audio driver aside) has the full-range flag, and
// 239.192.192.0 up for at most 1024 blocks otherwise. Corrected limits are written back into the
// hub's copy when the context gives it writable. The start is read as four decimal octets of at
// most 255 each, whatever the input mask lets through; the number of addresses is rounded up to
// whole blocks once the operator has finished typing it, and each change of it checks the start
// again before Apply may send. "-mcast-relaxed" lifts the limits, never the checks of the
// address itself or of the 2nd octet.
//
// The record behind sig_send_route_master_set_info lives on the section's stack during the
// emission: its receiver must be connected directly. GUI thread only.
class tcSysRouteInfoSection : public tcSysSettingsSection
{
    Q_OBJECT

public:
    explicit tcSysRouteInfoSection(const tcPageContext& context, QWidget* parent = nullptr);
    ~tcSysRouteInfoSection() override;

    void Fill() override;

signals:
    void sig_send_route_master_set_info(const tcIddK7Gui::tcRouteMasterSetInfo* record);

public slots:
    void slot_lineEdit_mcastStart(const QString& text);
    void slot_spinBox_mcastBlocks(int value);
    void slot_pushButtonApplyRouteInfo();
    void slot_pushButtonCancelRouteInfo();
    void slot_pushButtonResetRouteInfo();
    // The route master reported its range (message 67).
    void slot_square_update_route_info();

private:
    // The lowest start and the most blocks the range may have.
    struct tcLimits
    {
        uint32_t minimumStart = 0;
        uint32_t maximumBlocks = 0;
    };

    // The reported limits, corrected to what the listed units support.
    tcLimits Limits() const;
    // Why the entered start cannot be sent (no plain dotted address, or not on a block); empty
    // when it can, with `start` set.
    QString StartRefusal(uint32_t& start) const;
    // The number of addresses, first rounded up to whole blocks in the spin box.
    int Count();
    // Shows the range from `start` for Count() addresses.
    void UpdateRangeLabel(uint32_t start);
    // Enables Apply only for a start the route master can take; otherwise says why.
    void CheckStart();
    // The entry cannot be applied: only Cancel is offered and the range label says why.
    void ShowRefusal(const QString& reason);
    // Asks both questions before a change of a live range; true on two Yes.
    bool ConfirmChange(uint32_t start, uint32_t end);

    std::unique_ptr<Ui::tcSysRouteInfoSectionClass> m_ui;
};
