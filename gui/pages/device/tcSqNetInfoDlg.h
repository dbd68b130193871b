#pragma once

#include "gui/widgets/tcK7Page.h"
#include "gui/widgets/tcK7TabDialog.h"
#include "gui/widgets/tcPageContext.h"

#include <QPixmap>

#include <memory>

namespace Ui {
class tcSqNetInfoDlgClass;
}
class tcFactoryResetEditor;
class tcSquare;
class tcTrellSupportEditor;

// The Trell Info page of the Trell tab set: the identity, addresses, versions, processors,
// Ethernet links and power supplies of the hub's current unit. It keeps no copy of unit data:
// every refresh reads the unit's proxy through the hub's face, and does nothing while the hub has
// no proxy for the current unit. The fields are read-only; the unit's settings are changed
// through the hub's senders, which this page does not use. GUI thread only.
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
    void sig_send_tranlationInfo(int unit, bool on);

public slots:
    // Refills the page when `unit` is the current unit and the hub holds it.
    void slot_connection_status(int unit, int state);
    void slot_update_gui();
    // The link and power supply states alone.
    void slot_square_update_alarm_status();
    void slot_pref_color_changed();

private:
    const tcSquare* current_square() const;
    void show_alarm_status(const tcSquare& square);

    std::unique_ptr<Ui::tcSqNetInfoDlgClass> m_ui;
    const tcPageContext m_context;
    QPixmap m_redDot;
    QPixmap m_yellowDot;
    QPixmap m_greenDot;
    tcTrellSupportEditor* m_support = nullptr;
    tcFactoryResetEditor* m_factoryReset = nullptr;
};
