#pragma once

#include "common/core/SettingsMessages.h"
#include "gui/settings/tcSysSettingsSection.h"

#include <memory>

namespace Ui {
class tcSysDateTimeSectionClass;
}
class QDateTime;
class QTimer;

// The "Set Date and Time" section of the system information page: the route master's date and
// time, set by hand (typed, or following this PC's clock) or by NTP (a server with a time zone),
// sent as a Timestamp record. A route master that takes time zones by name gets one from the list
// in "timezones.txt" of the program's styles folder; an older one a numeric offset.
//
// While "Use this PC's time." is ticked in manual mode the editor follows the PC's clock on a
// timer that runs for the life of the section. The route master's answer and Cancel untick it.
// GUI thread only.
class tcSysDateTimeSection : public tcSysSettingsSection
{
    Q_OBJECT

public:
    // How often the editor follows the PC's clock.
    static constexpr int kFollowIntervalMs = 100;

    // Loads the time zone list from the context's styles folder; no file leaves the list empty.
    explicit tcSysDateTimeSection(const tcPageContext& context, QWidget* parent = nullptr,
                                  int followIntervalMs = kFollowIntervalMs);
    ~tcSysDateTimeSection() override;

    // The time information the hub keeps; the PC's clock is followed only while the box is ticked.
    void Fill() override;

signals:
    // The record lives on the emitter's stack for the emission only.
    void sig_send_time_stamp(const tcIddK7Gui::tcTimeStamp* record);

public slots:
    // Message 18 arrived: the route master's time, no longer the PC's.
    void slot_square_update_time_stamp();
    void onButtonApplyDate();
    void onButtonCancelDate();
    // Either adjustment radio button toggled.
    void onRadioDate_clicked(bool checked);
    void onCheckPCTime_stateChanged(int state);
    void onEditDate_textChanged(const QString& text);
    void onDateTimeChanged(const QDateTime& value);
    void slot_tz_valueChanged(int value);
    // Each tick of the follow timer.
    void slot_timer();

private:
    void LoadTimeZones();
    // Selects the list's item for a stored zone name; none found keeps the selection.
    void SelectTimeZone(const QString& name);
    // The name pair or the offset pair, as the route master takes zones; both kept as they are
    // while the route master is not listed.
    void ShowTimeZoneWidgets();

    std::unique_ptr<Ui::tcSysDateTimeSectionClass> m_ui;
    QTimer* m_timer = nullptr;
    bool m_usePcTime = false;
    bool m_ntpMode = false;
};
