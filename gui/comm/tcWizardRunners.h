#pragma once

#include "common/core/DeviceMessages.h"
#include "common/core/SignalRecords.h"

#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class tcSignalWizardHost;
class tcSquare;
class tcSquareManager;

// One free wire that the signal wizard offers: its (first) circuit and the label shown for it.
struct tcWireChoice
{
    uint16_t circuit = 0;
    QString label;
};

// Free wires by group name.
using tcWireChoices = std::map<QString, std::vector<tcWireChoice>>;

// Runs the signal wizards for the pages, which ask the hub rather than open the dialogs
// themselves: prepares the signal record (read back from the system database, or a new one with
// the first free number of its unit, device type and set), runs the dialog through the host, and
// when the user accepts replaces the signal in the database and sends it to its unit. Also
// answers the wire chooser of the wizard and the LIO pages. The hub owns one; GUI thread only.
class tcWizardRunners
{
public:
    // The signal id that asks a runner to create a signal instead of editing one.
    static constexpr uint32_t kNewSignal = 0xFFFFFFFF;

    explicit tcWizardRunners(tcSquareManager& hub);

    // Not owned; null (the start value) runs no dialog, and every runner then returns 0.
    void SetHost(tcSignalWizardHost* host) { m_host = host; }

    // Each returns the dialog's result (1 accepted), or 0 when the direction is neither 1 (source)
    // nor 0 (destination) or a warning ended the run before the dialog opened.
    // Creates (kNewSignal) a signal of the current unit or edits one.
    int RunSignalWizard(uint32_t signalId, int direction);
    // Creates an alias of the signal, or of its base when the signal is itself an alias.
    int RunAliasSignalWizard(uint32_t signalId, int direction);
    // Creates (kNewSignal) a signal of the AES67 device the main window shows, or edits one.
    int RunAES67SignalWizard(uint32_t signalId, int direction);
    // The host unit and the device that the main window's AES67 tab set shows, for the pages of
    // that set; host -1 and `device` left as it was without a host.
    void CurrentAES67Device(int& trellId, tcIddK7Gui::tcAES67Info& device) const;

    // Width 0: the LIO wires of the unit that no signal uses, under their group names. Width 1 or
    // more: each free run of `width` circuits, under "Audio". Empty without a proxy of the unit.
    tcWireChoices GetAvailableWires(int trellId, int direction, int width) const;
    // The first group, in name order, of the unit's LIO wires that holds the wire; empty when
    // none does or the unit has no proxy.
    QString GetLioWireGroupName(int trellId, uint8_t card, uint16_t circuit) const;

private:
    // Runs the signal wizard, and on acceptance stores and sends the record (with its silence
    // settings for a destination that detects silence).
    int EditTrellSignal(int direction, tcSignal& record, bool isNew);
    // The first free number of the unit, device type and set, or -1 (with the warning shown under
    // `title`) when they are all taken.
    int FreeNumber(const char* title, int direction, const tcSquare& square, uint32_t deviceType,
                   uint32_t set);
    // Writes the accepted record into the system database; false, with the debug line
    // "<who> Unable to update record.", when that failed.
    bool Store(int direction, const tcSignal& record, const char* who);
    void Send(const tcSignal& record, int direction);
    void Warn(const char* title, const char* text);
    tcWireChoices FreeLioWires(const tcSquare& square) const;
    tcWireChoices FreeAudioWires(const tcSquare& square, int direction, int width) const;

    tcSquareManager& m_hub;
    tcSignalWizardHost* m_host = nullptr;
};
