#pragma once

#include "common/core/SettingsMessages.h"
#include "gui/widgets/tcK7Page.h"
#include "gui/widgets/tcK7TabDialog.h"
#include "gui/widgets/tcPageContext.h"

#include <QPixmap>

#include <array>
#include <cstdint>
#include <memory>

namespace Ui {
class tcSqNetInfoDlgClass;
}
class tcMasterPrefEditor;
class tcRxBufferingEditor;
class tcSdiGroupsEditor;
class tcFactoryResetEditor;
class tcSquare;
class tcTrellSupportEditor;

// The Trell Info page of the Trell tab set: the identity, addresses, versions, processors,
// Ethernet links and power supplies of the hub's current unit, and the editors of its settings.
// It keeps no copy of unit data: every refresh reads the unit's proxy through the hub's face, and
// does nothing while the hub has no proxy for the current unit. A change of the unit's settings
// goes out as a changed copy of the proxy's Net Info record, which the sender stores in the proxy
// and sends whole; the record lives on the page's stack during the emission, so the connections
// must be direct. GUI thread only.
class tcSqNetInfoDlg : public tcK7TabDialog, public tcK7Page
{
    Q_OBJECT

public:
    explicit tcSqNetInfoDlg(const tcPageContext& context, QWidget* parent = nullptr);
    ~tcSqNetInfoDlg() override;

    // Refills every field from the current unit's proxy.
    void UpdateGui();

    // tcK7Page.
    void Reload() override { UpdateGui(); }

signals:
    // A rename, stored by the main window before the emission returns.
    void sig_square_name_change(int unit, QString name);
    void sig_send_tcp_net_info(int unit, const tcIddK7Gui::tcNetInfo& record);
    void sig_send_receiver_buffering(int unit, int milliseconds);
    void sig_send_tranlationInfo(int unit, bool on);

public slots:
    // Refills the page when `unit` is the current unit and the hub holds it.
    void slot_connection_status(int unit, int state);
    void slot_update_gui();
    // The link and power supply states alone.
    void slot_square_update_alarm_status();
    void slot_pref_color_changed();
    // The network settings: any edit of the name or an address enables Apply and Cancel.
    void objectEditted(const QString& text);
    void onButtonCancel();
    void onButtonApply();
    // The redundancy switches send the record at once, without asking.
    void slot_checkBox_linkShowAlarms();
    void slot_checkBox_psuShowAlarms();

protected:
    // Ctrl+Alt+B locks and unlocks the receiver buffering editor while advanced controls are on;
    // the key is taken either way.
    void keyPressEvent(QKeyEvent* event) override;

private:
    const tcSquare* current_square() const;
    void show_alarm_status(const tcSquare& square);
    // False, after telling the operator, when the typed address, mask and gateway cannot be a
    // unit's.
    bool check_addresses(const std::array<uint32_t, 3>& typed);
    void send_redundancy(bool tcIddK7Gui::tcNetInfo::*flag, bool present);

    std::unique_ptr<Ui::tcSqNetInfoDlgClass> m_ui;
    const tcPageContext m_context;
    QPixmap m_redDot;
    QPixmap m_yellowDot;
    QPixmap m_greenDot;
    tcMasterPrefEditor* m_masterPref = nullptr;
    tcSdiGroupsEditor* m_sdiGroups = nullptr;
    tcRxBufferingEditor* m_rxBuffering = nullptr;
    tcTrellSupportEditor* m_support = nullptr;
    tcFactoryResetEditor* m_factoryReset = nullptr;
};
