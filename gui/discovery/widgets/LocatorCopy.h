#pragma once

#include "common/core/tcDevInfo.h"

class QMenu;
class QMimeData;
class QWidget;

// What a device of the locator table may put on the clipboard: a Trell or a surface as the
// payloads that drag and drop between the program's widgets use.
enum class teLocatorCopy {
    None,
    Trell,
    Surface
};

// A Trell names the program's vendor (or its partner), the category "TLNX Trell" and carries the
// detail "TrellID"; a surface names either vendor and "TLNX Surface". Texts compare exactly.
[[nodiscard]] teLocatorCopy LocatorCopyKind(const IddTlnxLocator::tcDevInfo& record);

// The payload of a Trell or a surface with the items the record has (the unit id only when
// "TrellID" is a decimal number); owned by the caller. Null for any other device.
[[nodiscard]] QMimeData* LocatorCopyPayload(const IddTlnxLocator::tcDevInfo& record);

// The context menu of the device: "Copy Trell" or "Copy Surface", which put the payload of the
// record as it is now on the system clipboard. Null when the device offers nothing to copy.
[[nodiscard]] QMenu* MakeLocatorCopyMenu(const IddTlnxLocator::tcDevInfo& record, QWidget* parent);
