#pragma once

#include "common/core/SettingsMessages.h"
#include "gui/settings/tcSysSettingsSection.h"

#include <memory>

namespace Ui {
class tcSysSnmpSectionClass;
}

// The "SNMP Info" section of the system information page: the trap server and the read/write
// community string the route master keeps. Shown only while the route master is listed; while it
// is not, the fields keep what they showed. Apply sends the trap server as an IPv4 address (0 when
// the field holds no plain dotted address) and the community in UTF-8; Apply and Cancel stay
// available until the route master's answer fills the section again.
//
// The community is secret: the field masks it, and nothing here writes it to the log or the debug
// output. The record behind sig_send_snmp_info lives on the section's stack during the emission:
// its receiver must be connected directly. GUI thread only.
class tcSysSnmpSection : public tcSysSettingsSection
{
    Q_OBJECT

public:
    explicit tcSysSnmpSection(const tcPageContext& context, QWidget* parent = nullptr);
    ~tcSysSnmpSection() override;

    void Fill() override;

signals:
    void sig_send_snmp_info(const tcIddK7Gui::tcSnmpInfo* record);

public slots:
    void slot_snmp_textChanged(const QString& text);
    void slot_pushButton_ApplySNMP();
    void slot_pushButton_CancelSNMP();
    // The route master reported its SNMP settings (message 43).
    void slot_square_update_snmp_info();

private:
    std::unique_ptr<Ui::tcSysSnmpSectionClass> m_ui;
};
