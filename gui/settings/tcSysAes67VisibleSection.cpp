/*
 * Shows the two default visibility flags, for sources and destinations, as check boxes and sends
 * both in one record on Apply. Fill loads the boxes from the system state, on a reported update as
 * well as on Cancel, so Cancel drops edits by reading the kept values again.
 */
#include "gui/settings/tcSysAes67VisibleSection.h"

#include "gui/comm/tcHubReader.h"
#include "gui/comm/tcSystemState.h"

#include "ui_tcSysAes67VisibleSection.h"

tcSysAes67VisibleSection::tcSysAes67VisibleSection(const tcPageContext& context, QWidget* parent)
    : tcSysSettingsSection(context, parent),
      m_ui(std::make_unique<Ui::tcSysAes67VisibleSectionClass>())
{
    m_ui->setupUi(this);
    SetApplyCancel(m_ui->pushButton_apply_aes67_visible, m_ui->pushButton_cancel_aes67_visible);

    using Section = tcSysAes67VisibleSection;
    connect(m_ui->checkBox_aes67_visible_src, &QCheckBox::stateChanged, this,
            &Section::slot_aes67_visible_valueChanged);
    connect(m_ui->checkBox_aes67_visible_dst, &QCheckBox::stateChanged, this,
            &Section::slot_aes67_visible_valueChanged);
    connect(m_ui->pushButton_apply_aes67_visible, &QPushButton::clicked, this,
            &Section::slot_pushButton_apply_aes67_visible);
    connect(m_ui->pushButton_cancel_aes67_visible, &QPushButton::clicked, this,
            &Section::slot_pushButton_cancel_aes67_visible);
}

tcSysAes67VisibleSection::~tcSysAes67VisibleSection() = default;

void tcSysAes67VisibleSection::Fill()
{
    const tcIddK7Gui::tcDefAES67Visible& kept = m_context.units.SystemState().defaultAes67Visible;
    m_ui->checkBox_aes67_visible_src->setChecked(kept.element379);
    m_ui->checkBox_aes67_visible_dst->setChecked(kept.element380);
    // Has to come last: setChecked emits stateChanged when a box really changes, and that runs
    // MarkEdited through the connected slot. Without this call, loading values would count as an
    // operator's edit.
    MarkFilled();
}

void tcSysAes67VisibleSection::slot_square_update_def_aes67_visible()
{
    Fill();
}

void tcSysAes67VisibleSection::slot_aes67_visible_valueChanged(int)
{
    MarkEdited();
}

void tcSysAes67VisibleSection::slot_pushButton_apply_aes67_visible()
{
    tcIddK7Gui::tcDefAES67Visible record;
    record.element379 = m_ui->checkBox_aes67_visible_src->isChecked();
    record.element380 = m_ui->checkBox_aes67_visible_dst->isChecked();
    emit sig_send_def_aes67_visible(&record);
    // Nothing here writes the record into the kept defaults, so a later Cancel shows whatever the
    // system state holds at that moment.
    MarkFilled();
}

void tcSysAes67VisibleSection::slot_pushButton_cancel_aes67_visible()
{
    Fill();
}
