#pragma once

#include "gui/mainwindow/tcSysTreeItemData.h"

#include <QString>
#include <Qt>

#include <cstdint>
#include <optional>

class QTreeWidgetItem;
class tcIconManager;
class tcPrefManager;
class tcSquareManager;
struct tcTrellInfo;

// The red dots of the system tree: a unit item whose software fails the operator's version check
// carries the mark, and the "System" group carries one while any unit does. The count always
// equals the number of marked items. GUI thread only.
class tcVersionMarks
{
public:
    // Units of this type answer to the PC driver check, all others to the Trell check.
    static constexpr uint32_t kPcDriverType = 0xFFFE;

    tcVersionMarks(const tcSquareManager& hub, const tcIconManager& icons,
                   const tcPrefManager& prefs);

    // Whether a unit at `info`'s version fails a check of comparison `code` against the version
    // given; no answer for a code outside 1 to 4, which turns the check off.
    [[nodiscard]] static std::optional<bool> FailsCheck(uint8_t code, const tcTrellInfo& info,
                                                        uint16_t major, uint16_t minor,
                                                        uint16_t release);

    // The settings changed: every unit under `systemGroup` is checked anew from no marks.
    void slot_trell_version_check(QTreeWidgetItem* systemGroup);
    // A unit item under `systemGroup` gets its link icon and, when its unit fails its check, the
    // mark. Nothing for a unit the hub does not hold.
    void check_trell_version(QTreeWidgetItem* systemGroup, QTreeWidgetItem* item);

    [[nodiscard]] int count() const { return m_count; }

private:
    void clear_mark(QTreeWidgetItem* systemGroup, QTreeWidgetItem* item);

    const tcSquareManager& m_hub;
    const tcIconManager& m_icons;
    const tcPrefManager& m_prefs;
    int m_count = 0;
};
