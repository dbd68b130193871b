#pragma once

#include "common/core/LioMessages.h"
#include "gui/widgets/tcK7Page.h"
#include "gui/widgets/tcK7TabDialog.h"
#include "gui/widgets/tcPageContext.h"

#include <QIcon>
#include <QStringList>

#include <cstdint>
#include <list>
#include <memory>

namespace Ui {
class tcSqLIOStatusDlgClass;
}
class QTreeWidgetItem;
class tcSquare;

// The LIO Info page of the Trell tab set: the current unit's logic pins it has a pin
// configuration for, its GPIO pins under the unit's LIO groups and the spare buttons of its
// surfaces under one group per surface, each with its direction and live state, the function and
// signals that use it, and its three actions (fire a salvo, a momentary connection, processor
// presets to take). A double click on an action edits it, and the accepted edit is sent at once:
// the unit's whole pin configuration as the hub holds it, with the entries of the shown rows
// replaced, so pins the page does not show keep their actions.
//
// The tree is the page's only state: each pin row carries its configuration in item roles.
// Refresh rebuilds it; the hub's reports and Cancel update rows in place. GUI thread only.
class tcSqLIOStatusDlg : public tcK7TabDialog, public tcK7Page
{
    Q_OBJECT

public:
    enum teColumn {
        kColPinName,
        kColInput,
        kColOutput,
        kColFunction,
        kColSignal,
        kColFireSalvo,
        kColMomentary,
        kColTakePreset,
        // Hidden: the key the tree is sorted by once per refresh.
        kColOrder,
        kColumnCount
    };
    // Item roles of the pin rows (and of the groups, for kRoleSurface).
    enum teRole {
        kRoleSignalId = Qt::UserRole,
        kRoleSignalDirection,
        kRoleFunction,
        kRoleSalvo,
        kRoleSourceId,
        kRoleDestinationId,
        // -1 on a GPIO group.
        kRoleSurface,
        kRoleCard,
        kRoleCircuit,
        kRoleSurfaceFlag,
        kRolePresetTrells,
        kRolePresetInputs,
        kRolePresets
    };
    // The title of the group whose pins get the GPIO state icons.
    static const QString kTrellLios;

    // One row's pin, as the page reads it from the tree and writes it back.
    struct tcPinRow
    {
        uint8_t surfaceNumber = 0;
        uint8_t card = 0;
        uint16_t circuit = 0xFFFF;
        bool surface = false;
        bool momentary = false;
        bool fireSalvo = false;
        uint32_t dstId = 0xFFFF;
        uint32_t srcId = 0xFFFF;
        int salvo = -1;
        std::list<tcIddK7Gui::tcPinPreset> presets;

        static tcPinRow From(const tcIddK7Gui::tcPinEntry& entry, uint8_t card, bool surface);
    };

    explicit tcSqLIOStatusDlg(const tcPageContext& context, QWidget* parent = nullptr);
    ~tcSqLIOStatusDlg() override;

    // Rebuilds the tree for the hub's current unit; nothing without one.
    void Refresh();
    // The unit's GPIO state: bit n of each mask stands for circuit n of card 0.
    void UpdateGpioIcons(uint16_t directionMask, uint16_t inputStates, uint16_t outputStates);
    // The first surface's buttons: bit n stands for the button on circuit n.
    void UpdateLioIcons(uint16_t inputsPresent, uint16_t inputStates, uint16_t outputsPresent,
                        uint16_t outputStates);

    // tcK7Page.
    void Reload() override { Refresh(); }
    void UpdateStatus(const tcTrellMeterRec& record) override;

    // The state icons, by what they show.
    const QIcon& OnIcon() const { return m_onIcon; }
    const QIcon& OffIcon() const { return m_offIcon; }
    const QIcon& BlankIcon() const { return m_blankIcon; }

    // The first group with the title; null when there is none.
    QTreeWidgetItem* FindGroup(const QString& title) const;
    // The first group of the surface number; null when there is none.
    QTreeWidgetItem* FindSurfaceGroup(int surfaceNumber) const;

    static tcPinRow ReadPinRow(const QTreeWidgetItem& row);
    static tcIddK7Gui::tcPinEntry ToPinConfigEntry(const tcPinRow& record);

signals:
    // Both records live on the page's stack during the emission: connect directly.
    void sig_send_gpio_pin_config(tcIddK7Gui::tcGpioPinConfig* record);
    void sig_send_surf_btn_config(const tcIddK7Gui::tcSurfPinConfig* record);
    // For the Details pane: kind 0 a source, 1 a destination.
    void sig_show_details(int kind, quint32 id);

public slots:
    // New function names arrived (message 7).
    void slot_recv_lio_data();
    // The hub stored the unit's report (message 25 or 26).
    void slot_square_gpio_pin_config();
    void slot_square_surf_btn_config();
    // A pin row with a signal: the Details pane shows the signal.
    void tableItemClicked(QTreeWidgetItem* item, int column);
    // Columns 5 to 7 of a pin row: runs the action's dialog, and sends an accepted edit.
    void tableItemDoubleClicked(QTreeWidgetItem* item, int column);
    void slot_Apply_clicked();
    void slot_Cancel_clicked();
    // The senders refused a command; the page tells the operator about its own.
    void slot_send_refused(int trellId, int msgId, const QString& reason);

private:
    void SetupTree();
    void LoadGpioPinConfigs();
    void LoadSurfacePinConfigs();
    void UpdatePinRow(uint8_t card, const tcIddK7Gui::tcPinEntry& entry, bool surface);
    QTreeWidgetItem* AddPinRow(uint8_t surfaceNumber, uint8_t card, uint16_t circuit, bool surface);
    QTreeWidgetItem* AddGroup(const QString& title, int surfaceNumber, bool surface);
    void FillGpioColumns(QTreeWidgetItem& row, uint8_t card, uint16_t circuit) const;
    void FillPinRow(QTreeWidgetItem& row, const tcPinRow& record) const;
    void FillTakePreset(QTreeWidgetItem& row, const tcPinRow& record) const;
    QString PresetLine(const tcIddK7Gui::tcPinPreset& preset) const;
    void FillDirection(QTreeWidgetItem& row, uint8_t card, uint16_t circuit) const;
    // "X" for a pin without live state, else the off icon.
    void SetStateCell(QTreeWidgetItem& row, int column, bool live) const;
    void SetIcon(QTreeWidgetItem& row, int column, const QIcon& icon) const;
    // Runs the action dialog of the column on the row's entry; true when it was accepted.
    bool EditAction(int column, tcIddK7Gui::tcPinEntry& entry);
    void set_modified(bool modified);
    // The current unit when it is connected.
    const tcSquare* ConnectedSquare() const;

    std::unique_ptr<Ui::tcSqLIOStatusDlgClass> m_ui;
    const tcPageContext m_context;
    QIcon m_onIcon;
    QIcon m_offIcon;
    QIcon m_blankIcon;
    // Set while Apply sends; the refusals it collects are told once it is done.
    bool m_applying = false;
    QStringList m_refusals;
};
