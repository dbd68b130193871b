/*
 * Compares the visibility the units report with the operator's ticks and keeps, grouped by unit,
 * only the entries that differ.
 */
#include "gui/aes67/Aes67VisibilityChanges.h"

#include "common/core/SignalId.h"

#include <QSet>

tAes67Changes Aes67VisibilityChanges(const std::vector<uint32_t>& stored,
                                     const QList<uint32_t>& checked,
                                     const QList<uint32_t>& unchecked)
{
    tAes67Changes changes;
    const QSet<uint32_t> visible(stored.begin(), stored.end());
    const QSet<uint32_t> toHide(unchecked.begin(), unchecked.end());
    // Walking the stored list drops unchecked ids that are already hidden. A unit gains a key only
    // with its first change.
    for (const uint32_t id : stored) {
        if (toHide.contains(id))
            changes[SigIdUnit(id)].push_back({id, false});
    }
    for (const uint32_t id : checked) {
        if (!visible.contains(id))
            changes[SigIdUnit(id)].push_back({id, true});
    }
    return changes;
}
