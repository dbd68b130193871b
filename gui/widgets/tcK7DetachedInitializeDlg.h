#pragma once

#include "common/core/tcDevInfo.h"
#include "gui/discovery/tcInitializeNetwork.h"
#include "gui/widgets/NicAdapters.h"
#include "gui/widgets/tcPageContext.h"

#include <QDialog>
#include <QPixmap>
#include <QString>

#include <memory>

namespace Ui {
class tcK7DetachedInitializeDlgClass;
}

// Puts a unit that the locator found, but that is not part of the system, into it: as a new unit
// with a free Trell id, or as the replacement of an inactive one whose id it takes over. The
// operator chooses id, name, location, one of the signal templates the unit offers and its network
// settings (suggested from the route master's network, or typed); the verification table checks
// them against the route master, the program's network card and the other units the locator
// lists.
//
// Configure sends one set message with the new settings and a factory-reset command carrying the
// new id, and writes it to the system log: the locator protocol authenticates nothing, so nothing
// goes out before the operator presses Configure, and Configure stays disabled while the address or
// the gateway is not valid or no id is offered. The dialog's result is 1 when the command went out
// and 0 otherwise (cancelled, the unit left the locator's list, or the datagram was not sent). GUI
// thread only; run modally through the asker.
class tcK7DetachedInitializeDlg : public QDialog
{
    Q_OBJECT

public:
    // The unit is looked up by `macText` ("00:1F:44:47:AB:CD") in the context's locator now, and
    // again when Configure is pressed. The network card's mask and gateway come from
    // `listAdapters`.
    tcK7DetachedInitializeDlg(const tcPageContext& context, const QString& macText,
                              QWidget* parent = nullptr,
                              tfListAdapters listAdapters = MachineAdapters());
    ~tcK7DetachedInitializeDlg() override;

    // How many ids the add strategy offers at most, from the lowest free one up.
    static constexpr int kMaxOfferedIds = 100;

public slots:
    void slot_pushButton_cancel();
    void slot_pushButton_configure_trell();
    void slot_radioButton_strategy_clicked(bool checked);
    void slot_checkBox_recover_config_clicked(bool checked);
    void slot_comboBox_trell_id_current_index_changed(int index);
    void slot_comboBox_sig_template_current_index_changed(int index);
    void slot_lineEdit_device_ip_edited(const QString& text);
    void slot_comboBox_subnet_mask_current_index_changed(int index);
    void slot_lineEdit_device_gateway_edited(const QString& text);
    void slot_lineEdit_name_edited(const QString& text);
    void slot_radioButton_network_clicked(bool checked);

private:
    void fillTrellIds();
    void fillTemplates();
    void fillMasks();
    void initVerificationTable();
    void suggestNetwork();
    void applyNetworkMode();
    void updateVerification();
    void updateStrategyButtons();
    void updateAutoName();
    void updateConfigureButton();
    // The first other listed unit at `address`, described for the verification table.
    [[nodiscard]] bool findCollision(uint32_t address, QString& text) const;
    // Selects the mask of `prefix` in the mask combo, else that of the default prefix, else the
    // first one.
    void selectMask(int prefix);
    // The id the id combo offers now; 0 when it offers none.
    [[nodiscard]] int selectedTrellId() const;
    // The network fields follow the current choices, then the verification follows them.
    void refreshNetwork();

    std::unique_ptr<Ui::tcK7DetachedInitializeDlgClass> m_ui;
    const tcPageContext m_context;
    const QString m_macText;
    bool m_autoName = false;
    bool m_useSuggested = false;
    bool m_strategyAdd = true;
    bool m_recover = false;
    // The unit's record as listed when the dialog opened; the empty record when it was not.
    IddTlnxLocator::tcDevInfo m_record;
    QPixmap m_pictureNo;
    QPixmap m_pictureYes;
    tcInitializeNetwork m_network;
};
