/*
 * Shows the hub's display settings in four spin boxes and sends them back as one record. A single
 * table of box and field pairs drives the connections, the filling and the sending, so the three
 * cannot disagree. User edits mark the section as edited; filling or applying marks it as filled.
 */
#include "gui/settings/tcSysDisplaySection.h"

#include "gui/comm/tcHubReader.h"
#include "gui/comm/tcSystemState.h"

#include "ui_tcSysDisplaySection.h"

#include <QSignalBlocker>

#include <array>
#include <utility>

namespace {

using tfSetting = uint8_t tcIddK7Gui::tcDispSettings::*;

// Which box shows which setting; the dim brightness is element 232, the brightness 233.
std::array<std::pair<QSpinBox*, tfSetting>, 4> Pairing(Ui::tcSysDisplaySectionClass& ui)
{
    using tcIddK7Gui::tcDispSettings;
    return {{{ui.spinBox_dispSettBright, &tcDispSettings::element233},
             {ui.spinBox_dispSettDim, &tcDispSettings::element232},
             {ui.spinBox_dispSettScreenSaverTO, &tcDispSettings::element235},
             {ui.spinBox_dispSettDimTO, &tcDispSettings::element234}}};
}

} // namespace

tcSysDisplaySection::tcSysDisplaySection(const tcPageContext& context, QWidget* parent)
    : tcSysSettingsSection(context, parent), m_ui(std::make_unique<Ui::tcSysDisplaySectionClass>())
{
    m_ui->setupUi(this);
    SetApplyCancel(m_ui->pushButton_ApplyDispSett, m_ui->pushButton_CancelDispSett);
    for (const auto& [box, setting] : Pairing(*m_ui))
        connect(box, qOverload<int>(&QSpinBox::valueChanged), this,
                &tcSysDisplaySection::slot_dispSett_valueChanged);
    connect(m_ui->pushButton_ApplyDispSett, &QPushButton::clicked, this,
            &tcSysDisplaySection::slot_pushButton_ApplyDispSett);
    connect(m_ui->pushButton_CancelDispSett, &QPushButton::clicked, this,
            &tcSysDisplaySection::slot_pushButton_CancelDispSett);
}

tcSysDisplaySection::~tcSysDisplaySection() = default;

void tcSysDisplaySection::Fill()
{
    const tcIddK7Gui::tcDispSettings& kept = m_context.units.SystemState().displaySettings;
    for (const auto& [box, setting] : Pairing(*m_ui)) {
        // Without the blocker, each changed value would reach slot_dispSett_valueChanged and mark
        // the section edited in the middle of a fill.
        const QSignalBlocker blocker(box);
        // QSpinBox clamps to its range, so a kept value outside it shows as the nearest bound, and
        // Apply would then send that bound.
        box->setValue(kept.*setting);
    }
    MarkFilled();
}

void tcSysDisplaySection::slot_square_update_disp_settings()
{
    // A report that arrives during editing replaces values not yet applied.
    Fill();
}

void tcSysDisplaySection::slot_dispSett_valueChanged(int)
{
    MarkEdited();
}

void tcSysDisplaySection::slot_pushButton_ApplyDispSett()
{
    tcIddK7Gui::tcDispSettings record;
    // Sends all four settings even when only one was edited.
    for (const auto& [box, setting] : Pairing(*m_ui))
        record.*setting = static_cast<uint8_t>(box->value());
    emit sig_send_trell_disp_sett(&record);
    // Does not wait for the route master's answer.
    MarkFilled();
}

void tcSysDisplaySection::slot_pushButton_CancelDispSett()
{
    Fill();
}
