/*
 * Shows and edits one mixer output through a fader, a dB field and an on button. Fader and field
 * drive each other: a fader move rewrites the field, a new field value moves the fader, and the
 * fader's change is what sends. The values sent are read from the field and the button, so the
 * field must be up to date before a send. SetValues goes through the same slots with m_applying
 * set, which keeps reported values from being sent back.
 */
#include "gui/pages/audio/tcOutputVMixWidget.h"

#include "ui_tcOutputVMixWidget.h"

#include "common/core/SignalId.h"
#include "gui/appbase/tcSigDbRec.h"
#include "gui/comm/tcHubReader.h"
#include "gui/db/tcDbController.h"
#include "gui/pages/audio/VMixFaderLaw.h"
#include "gui/pages/audio/VMixStripParts.h"
#include "gui/widgets/tcMeterBar.h"

#include <QScopedValueRollback>

namespace {

// Used both to make the meter image and to size the bars that show it, so the two always agree.
constexpr int kMeterHeight = 230;

// A level in hundredths of a dB to whole dB, halves away from zero.
int RoundedDb(int level)
{
    // Integer division cuts towards zero, so the half is added on the side of the sign: 250 gives
    // 300 / 100 = 3, -250 gives -3 and -249 gives -299 / 100 = -2.
    return level >= 0 ? (level + 50) / 100 : (level - 50) / 100;
}

} // namespace

tcOutputVMixWidget::tcOutputVMixWidget(const tcPageContext& context, int mixer, int output,
                                       QWidget* parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::tcOutputVMixWidgetClass>()), m_context(context),
      m_mixer(mixer), m_output(output)
{
    m_ui->setupUi(this);
    m_ui->label_vmix_sigName->setProperty("class", QStringLiteral("umixSignalName QLabel"));
    PlaceScaleLabels(*m_ui->verticalSlider_fader,
                     {m_ui->label_maxdB, m_ui->label_midUpdB, m_ui->label_middB,
                      m_ui->label_midBtdB, m_ui->label_mindB});
    m_ui->groupBox_fader->setTitle(QString());
    m_ui->label_channel->setText(output == 0   ? QStringLiteral("A")
                                 : output == 1 ? QStringLiteral("B")
                                               : QStringLiteral("?"));

    m_ui->verticalSlider_fader->setRange(0, 255);
    m_ui->verticalSlider_fader->setSingleStep(1);
    m_ui->doubleSpinBox_dB->setSingleStep(1);
    // Range and start value are set before the connects at the end, so they neither move the other
    // control nor send.
    m_ui->doubleSpinBox_dB->setValue(-80);
    m_ui->label_vmix_sigName->clear();

    const QPixmap meter = MeterStripImage("meter_bar_umix.png", kMeterHeight);
    for (tcMeterBar* bar : {m_ui->verticalSlider_meterLeft, m_ui->verticalSlider_meterRght}) {
        // The image holds kStripColumns columns side by side, so one column's width is the image
        // width divided by that number.
        bar->SetPixmap(meter, meter.width() / tcMeterBar::kStripColumns, kMeterHeight);
        bar->SetLevel(220, 235);
    }

    connect(m_ui->verticalSlider_fader, &QSlider::valueChanged, this,
            &tcOutputVMixWidget::slider_value_changed);
    connect(m_ui->doubleSpinBox_dB, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            &tcOutputVMixWidget::spin_value_changed);
    // clicked() comes from the operator only; the setChecked in SetValues does not emit it.
    connect(m_ui->pushButton_enable, &QPushButton::clicked, this,
            &tcOutputVMixWidget::slot_send_values);
}

// The form class is complete only in this file, and unique_ptr needs that to delete it.
tcOutputVMixWidget::~tcOutputVMixWidget() = default;

void tcOutputVMixWidget::SetValues(int trellId, const tcSqMixerEngine::tcOutput& entry)
{
    const QScopedValueRollback<bool> applying(m_applying, true);
    m_ui->verticalSlider_fader->setValue(OutputPositionOfLevel(entry.level));
    // Written after the fader, because the fader's slot has already put its own dB value in the
    // field. This last write makes the reported level decide: -1040 rounds to -1090 / 100 = -10.
    m_ui->doubleSpinBox_dB->setValue(RoundedDb(entry.level));
    m_ui->pushButton_enable->setChecked(entry.on);

    QString name = QStringLiteral("No DST");
    tcSigDbRec source;
    // A mixer has two consecutive output channels, so channel 1 of mixer 3 is 1 + 3 * 2 = 7. The
    // output feeds other destinations, hence the lookup among the sources.
    if (entry.channel != kNoSignal &&
        m_context.db.GetDBSignalItem(kVMixSourceTable,
                                     VMixSignalId(trellId, entry.channel + m_mixer * 2), source))
        name = source.name;
    ShowName(*m_ui->label_vmix_sigName, name);
}

void tcOutputVMixWidget::SetMeters(int leftLevel, int leftPeak, int rightLevel, int rightPeak)
{
    m_ui->verticalSlider_meterLeft->SetLevel(leftLevel, leftPeak);
    m_ui->verticalSlider_meterRght->SetLevel(rightLevel, rightPeak);
}

void tcOutputVMixWidget::slider_value_changed(int position)
{
    // Has to come before the send, which takes the level from the field. The mutual updates end
    // once a setValue changes nothing, since Qt emits valueChanged only for a real change.
    m_ui->doubleSpinBox_dB->setValue(OutputDbAtPosition(position));
    if (!m_applying)
        slot_send_values();
}

void tcOutputVMixWidget::spin_value_changed(double value)
{
    // The field does not send by itself; the fader's slot does when this moves the fader, after
    // setting the field to the dB value of the new position.
    m_ui->verticalSlider_fader->setValue(OutputPositionOfLevel(LevelOfDb(value)));
}

void tcOutputVMixWidget::slot_send_values()
{
    if (!m_context.units.IsSquareAccepted(m_context.units.CurrentSquareId()))
        return;
    // Level and on state go out together, whichever of them the operator changed.
    emit sig_send_square_vmix_output(m_mixer, m_output, LevelOfDb(m_ui->doubleSpinBox_dB->value()),
                                     m_ui->pushButton_enable->isChecked());
}
