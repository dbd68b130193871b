#pragma once

#include "common/core/AudioMessages.h"
#include "gui/widgets/tcPageContext.h"

#include <QDialog>

#include <array>
#include <cstddef>
#include <memory>

class QCheckBox;
class tcSquare;

namespace Ui {
class tcVMixLogicCtrlDlgClass;
}

// Which input channels of one utility mixer of the current unit take part in each logic function
// (machine start and stop, on tally, remote on and off, cough and, on units new enough, the two
// duck functions with their tallies): a matrix of ten functions by eight channels, opened on the
// mixer's logic record as the unit's proxy holds it. Apply builds the new record and accepts; the
// dialog neither writes the proxy nor sends, its caller hands Record() to the senders, which store
// it in the current unit's proxy. Rejected on Cancel, on closing, and when by Apply the unit has
// gone or another one is current, as the boxes show the rows and state of the unit it opened on.
// Made for one run; GUI thread only, the context outlives the dialog.
class tcVMixLogicCtrlDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr size_t kRows = tcIddK7Gui::tcVMixLioConfig::kCodeCount;
    static constexpr size_t kChannels = 8;
    // Units without the duck functions have only the first rows.
    static constexpr size_t kBasicRows = 6;

    // `mixer` is 0 or 1.
    tcVMixLogicCtrlDlg(const tcPageContext& context, int mixer, QWidget* parent = nullptr);
    ~tcVMixLogicCtrlDlg() override;

    // The record Apply built (mixer index and the ten masks); meaningful after Accepted.
    const tcIddK7Gui::tcVMixLioConfig& Record() const { return m_record; }

    // A press on a row label inverts the row's enabled boxes, one on a channel label the channel's
    // boxes in the active rows.
    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void slot_pushButton_ok();
    void slot_pushButton_cancel();
    void slot_pushButton_selectAll();
    void slot_pushButton_clearAll();

private:
    // The proxy of the unit the dialog opened on while it is still the current one; else null.
    const tcSquare* OpenedSquare() const;
    size_t ActiveRows() const { return m_tenRows ? kRows : kBasicRows; }
    void SetActiveBoxes(bool checked);
    void ShowRecord(const tcIddK7Gui::tcVMixLioConfig& record);

    std::unique_ptr<Ui::tcVMixLogicCtrlDlgClass> m_ui;
    const tcPageContext m_context;
    const int m_mixer;
    const int m_trellId;
    bool m_tenRows = false;
    // [row][channel]
    std::array<std::array<QCheckBox*, kChannels>, kRows> m_boxes{};
    tcIddK7Gui::tcVMixLioConfig m_record;
};
