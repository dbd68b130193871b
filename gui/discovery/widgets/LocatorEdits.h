#pragma once

#include "common/core/tcDevInfo.h"

#include <QList>
#include <QPair>
#include <QString>

// What the property editors of the locator hold when Apply is pressed, and how that becomes the
// change a device is sent. Widget-free, so the rules are tested without a form.

// One editor of a record item. An editor the widget does not have is absent and never compared.
struct tcLocatorEditor
{
    bool present = false;
    QString text;
    // The most the editor takes: a longer record text shows cut there, and the cut alone is no
    // change the operator made.
    int maxLength = 32767;
};

struct tcLocatorEdits
{
    // IP address, subnet mask, gateway, indexed as the record's IP entries.
    tcLocatorEditor ips[IddTlnxLocator::kIpCount];
    // Host data, name, location, indexed as the record's string entries 0 to 2.
    tcLocatorEditor strings[IddTlnxLocator::kStrLocation + 1];
    // The (key, value) pairs of the details table in any row order; empty unless a value was
    // marked for editing.
    QList<QPair<QString, QString>> details;
};

// An address as the editors and the reboot questions show it: dotted decimal.
[[nodiscard]] QString LocatorAddressText(uint32_t address);
// The same laid out for an editor with the address input mask; its text() is the dotted form.
[[nodiscard]] QString MaskedLocatorAddressText(uint32_t address);

// Builds in `change` (an empty record) what the operator changed in editors filled from `shown`,
// as far as the device's `current` record lets the program write it and does not hold it already:
// an address only from a whole dotted-decimal text; a text that differs from the shown one as the
// editor shows it; a detail, matched by key, whose value differs. Comparing with what was shown
// keeps a record replaced meanwhile from being set back. Empty when done; else the message for
// the operator, and nothing must be sent (a half-typed address is refused whole, never sent as
// some other address).
[[nodiscard]] QString BuildLocatorChange(const IddTlnxLocator::tcDevInfo& shown,
                                         const IddTlnxLocator::tcDevInfo& current,
                                         const tcLocatorEdits& edits,
                                         IddTlnxLocator::tcDevInfo& change);

// The three lines that name a device in the reboot questions: category, product and component;
// name and location ("<no-name>", "<no-location>" when empty); ipaddr and MAC. Joined by "\n".
[[nodiscard]] QString LocatorIdentityLines(const IddTlnxLocator::tcDevInfo& record);

// The reboot question for the identities of the bootable devices chosen (one or more).
[[nodiscard]] QString LocatorRebootSelectedText(const QStringList& identities);
