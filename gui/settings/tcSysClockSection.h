#pragma once

#include "common/core/SettingsMessages.h"
#include "gui/settings/tcSysSettingsSection.h"

#include <QPixmap>

#include <memory>

namespace Ui {
class tcSysClockSectionClass;
}
class QComboBox;

// The "Clock Master Info" section of the system information page: which unit is clock master, and
// the system clock the route master keeps (sample frequency, a primary and a secondary external
// reference, PTP domain), sent as a Clock Info record. The references are a unit's reference input
// or, as primary only, PTP; each list item carries 0 for none, the unit id, or kPtpReference.
//
// The page fills the reference lists from the listed units (FillReferenceLists) before it fills the
// section; a clock update alone refills only the section against the lists as they stand. The PTP
// status dot keeps the last lock state the main window gave, for all units together. GUI thread
// only.
class tcSysClockSection : public tcSysSettingsSection
{
    Q_OBJECT

public:
    // The item data of the "AES67-PTP" reference; unit ids stay below it.
    static constexpr int kPtpReference = 2048;

    explicit tcSysClockSection(const tcPageContext& context, QWidget* parent = nullptr);
    ~tcSysClockSection() override;

    // Both lists again from the listed units that offer a reference input, "<none>" chosen, and
    // "AES67-PTP" as a primary reference when any listed unit supports PTP.
    void FillReferenceLists();
    // The clock information the hub keeps, checked against the clock master; the section may edit
    // only while the clock master is listed.
    void Fill() override;
    // 1: some unit lost its PTP lock (red dot); anything else: locked (green dot).
    void SetPtpLockLost(int lost);

signals:
    // The record lives on the emitter's stack for the emission only.
    void sig_send_clock_master_info(const tcIddK7Gui::tcClockInfo* record);

public slots:
    // Messages 11 or 84 arrived.
    void slot_square_update_clock_info();
    void slot_radio_freq_clicked();
    // Either list changed; a new primary reshapes the secondary list.
    void slot_combo_externRef_Changed(int index);
    void slot_spinBox_domain_changed(int value);
    void slot_pushButton_applyClockInfo();
    void slot_pushButton_cancelClockInfo();

private:
    // The list anew: "<none>", then each reference unit but `excluded`; selects `preferred` when
    // listed (none when negative or not listed). Emits no change of selection.
    void FillReferenceList(QComboBox& list, int preferred, int excluded);
    // The secondary list and the PTP box as the chosen primary reference allows.
    void ShowPrimary(int primary);
    int CurrentReference(const QComboBox& list) const;
    void PaintPtpDot();
    // The clock master is listed without PTP while PTP is to become the clock: asks the operator.
    bool ConfirmPtpWithoutSupport();

    std::unique_ptr<Ui::tcSysClockSectionClass> m_ui;
    bool m_ptpLockLost = false;
    QPixmap m_lockedDot;
    QPixmap m_lostDot;
};
