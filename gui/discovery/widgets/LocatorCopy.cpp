/*
 * Decides whether a device record can be copied as a Trell or as a surface, and builds the
 * matching clipboard payload. LocatorCopyKind makes that decision for both the payload and the
 * menu, so the two agree for the same record. The menu keeps its own copy of the record and builds
 * the payload only when its action is triggered.
 */
#include "gui/discovery/widgets/LocatorCopy.h"

#include "gui/signals/tcMimeSurface.h"
#include "gui/signals/tcMimeTrell.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>

using IddTlnxLocator::tcDevInfo;

namespace {

const char* const kTrellIdKey = "TrellID";

bool IsOurVendor(const tcDevInfo& record)
{
    if (!record.IsStringSet(IddTlnxLocator::kStrVendor))
        return false;
    const tcString vendor = record.GetVendor();
    return vendor == "Quillfaire" || vendor == "VX&Q";
}

bool HasCategory(const tcDevInfo& record, const char* category)
{
    return record.IsStringSet(IddTlnxLocator::kStrCategory) && record.GetCategory() == category;
}

// Name, address and MAC as far as the record has them.
void PutIdentity(const tcDevInfo& record, tcMimeQuillfaire& payload)
{
    if (record.IsIpSet(IddTlnxLocator::kIpAddr))
        payload.SetIp(record.GetIp(IddTlnxLocator::kIpAddr));
    if (record.HasMac())
        payload.SetMac(record.GetMac());
}

QMimeData* TrellPayload(const tcDevInfo& record)
{
    tcMimeTrell payload;
    bool decimal = false;
    // The conversion fails for text such as "0x1F" and for numbers too large for a uint; the
    // payload then goes out without an id. "12" gives the id 12.
    const uint id = record.GetDetail(kTrellIdKey).toQString().toUInt(&decimal, 10);
    if (decimal)
        payload.SetId(id);
    if (record.IsStringSet(IddTlnxLocator::kStrName))
        payload.SetName(record.GetName());
    PutIdentity(record, payload);
    return payload.ToMimeData();
}

QMimeData* SurfacePayload(const tcDevInfo& record)
{
    tcMimeSurface payload;
    if (record.IsStringSet(IddTlnxLocator::kStrName))
        payload.SetName(record.GetName());
    PutIdentity(record, payload);
    return payload.ToMimeData();
}

} // namespace

teLocatorCopy LocatorCopyKind(const tcDevInfo& record)
{
    if (!IsOurVendor(record))
        return teLocatorCopy::None;
    // A Trell without the detail falls through to None, since its category does not match the
    // surface's either.
    if (HasCategory(record, "TLNX Trell") && record.HasDetail(kTrellIdKey))
        return teLocatorCopy::Trell;
    if (HasCategory(record, "TLNX Surface"))
        return teLocatorCopy::Surface;
    return teLocatorCopy::None;
}

QMimeData* LocatorCopyPayload(const tcDevInfo& record)
{
    switch (LocatorCopyKind(record)) {
    case teLocatorCopy::Trell:
        return TrellPayload(record);
    case teLocatorCopy::Surface:
        return SurfacePayload(record);
    case teLocatorCopy::None:
        break;
    }
    return nullptr;
}

QMenu* MakeLocatorCopyMenu(const tcDevInfo& record, QWidget* parent)
{
    const teLocatorCopy kind = LocatorCopyKind(record);
    if (kind == teLocatorCopy::None)
        return nullptr;
    // A parent given here deletes the menu with itself; with a null parent the caller must delete
    // it.
    auto* menu = new QMenu(parent);
    QAction* copy = menu->addAction(kind == teLocatorCopy::Trell ? QStringLiteral("Copy Trell")
                                                                 : QStringLiteral("Copy Surface"));
    // The record is captured by value because the caller's reference may be gone when the action
    // fires. The clipboard takes ownership of the payload, which is not null here since the kind
    // was checked above.
    QObject::connect(copy, &QAction::triggered, menu, [record] {
        QApplication::clipboard()->setMimeData(LocatorCopyPayload(record));
    });
    return menu;
}
