#pragma once

#include <cstdint>

class QComboBox;
class QLineEdit;
class QString;
class QWidget;
class tcHubReader;
struct tcTrellInfo;

// The fields the peripheral and AES67 device dialogs share: the host unit choice and the device
// address. GUI thread only.

// Whether a unit of that kind and software can host the device.
using tfCanHostDevice = bool (*)(const tcTrellInfo& info);

// Lists in `hosts` the units of `units` that are linked and can host the device, in the hub's
// order: each item shows the unit's name and holds its id as item data (Qt::UserRole).
void FillDeviceHosts(QComboBox& hosts, const tcHubReader& units, tfCanHostDevice canHost);
// Makes the unit with that id current; none is current when the unit is not listed.
void SelectDeviceHost(QComboBox& hosts, int trellId);
// The id of the current host; 0 when none is current.
int CurrentDeviceHostId(const QComboBox& hosts);

// Widens `field`, whose mask holds a dotted address, so that a whole address shows in it in the
// present font: the forms' widths leave the first digits of a long address scrolled out of view.
void FitDeviceAddressField(QLineEdit& field);
// The address typed in `field`, read strictly as dotted decimal. False for a field left empty or
// partly filled, an octet above 255 and 0.0.0.0, which is no device's address.
[[nodiscard]] bool ReadDeviceAddress(const QLineEdit& field, uint32_t& address);

// Refuses the entry in `field` with a warning box titled "Error" over `dialog` and puts the focus
// on the field, so that the operator corrects it in place.
void RefuseDeviceField(QWidget& dialog, QWidget& field, const QString& text);
