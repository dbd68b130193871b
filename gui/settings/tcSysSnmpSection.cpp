/*
 * Edits two text fields with the route master's SNMP settings and sends them as one record. Fill
 * copies the hub's state into the fields with signals blocked, so a fill does not count as an
 * edit. Apply emits the record and leaves the form alone; the route master's report then fills it
 * again.
 */
#include "gui/settings/tcSysSnmpSection.h"

#include "common/core/TextHelpers.h"
#include "gui/comm/tcHubReader.h"
#include "gui/comm/tcSystemState.h"

#include "ui_tcSysSnmpSection.h"

#include <QSignalBlocker>

tcSysSnmpSection::tcSysSnmpSection(const tcPageContext& context, QWidget* parent)
    : tcSysSettingsSection(context, parent), m_ui(std::make_unique<Ui::tcSysSnmpSectionClass>())
{
    m_ui->setupUi(this);
    SetApplyCancel(m_ui->pushButton_ApplySNMP, m_ui->pushButton_CancelSNMP);
    connect(m_ui->lineEdit_SNMP_trapServerIP, &QLineEdit::textChanged, this,
            &tcSysSnmpSection::slot_snmp_textChanged);
    connect(m_ui->lineEdit_SNMP_communityString, &QLineEdit::textChanged, this,
            &tcSysSnmpSection::slot_snmp_textChanged);
    connect(m_ui->pushButton_ApplySNMP, &QPushButton::clicked, this,
            &tcSysSnmpSection::slot_pushButton_ApplySNMP);
    connect(m_ui->pushButton_CancelSNMP, &QPushButton::clicked, this,
            &tcSysSnmpSection::slot_pushButton_CancelSNMP);
}

// Defined here because the unique_ptr needs the complete Ui class to delete it, and the header
// only declares that class.
tcSysSnmpSection::~tcSysSnmpSection() = default;

void tcSysSnmpSection::Fill()
{
    const tcHubReader& units = m_context.units;
    // With no route master listed the section hides and returns before MarkFilled, so the buttons
    // keep their state along with the fields.
    const bool masterListed = units.GetSquare(units.RouteMasterId()) != nullptr;
    setVisible(masterListed);
    if (!masterListed)
        return;
    const tcSystemState& state = units.SystemState();
    {
        const QSignalBlocker blocker(m_ui->lineEdit_SNMP_trapServerIP);
        // Each octet right-aligned in its three places, as the input mask wants it.
        m_ui->lineEdit_SNMP_trapServerIP->setText(
            QString::fromStdString(DottedIpv4ForMask(state.snmpManagerAddress.toStdString())));
    }
    {
        const QSignalBlocker blocker(m_ui->lineEdit_SNMP_communityString);
        m_ui->lineEdit_SNMP_communityString->setText(state.snmpCommunity);
    }
    MarkFilled();
}

void tcSysSnmpSection::slot_square_update_snmp_info()
{
    Fill();
}

void tcSysSnmpSection::slot_snmp_textChanged(const QString&)
{
    MarkEdited();
}

void tcSysSnmpSection::slot_pushButton_ApplySNMP()
{
    tcIddK7Gui::tcSnmpInfo record;
    uint32_t trapServer = 0;
    // When the parse fails the record keeps its default address and is still sent, so the
    // community can be changed without a trap server.
    if (TryParseDottedIpv4(m_ui->lineEdit_SNMP_trapServerIP->text().toStdString(), trapServer))
        record.managerAddress = trapServer;
    record.community = m_ui->lineEdit_SNMP_communityString->text().toUtf8().toStdString();
    emit sig_send_snmp_info(&record);
}

void tcSysSnmpSection::slot_pushButton_CancelSNMP()
{
    Fill();
}
