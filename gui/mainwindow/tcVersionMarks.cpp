/*
 * Compares unit software versions with the operator's settings and shows failures as red dots on
 * tree icons. The state is held twice: a flag in a unit's item says whether it is marked, and
 * m_count holds the number of marks, which decides whether the group's icon has a dot.
 * check_trell_version first undoes an item's old mark through clear_mark and marks it again only
 * if FailsCheck says so, so checking one item repeatedly cannot count it twice.
 * slot_trell_version_check resets the count and the flags and runs that check on every child.
 */
#include "gui/mainwindow/tcVersionMarks.h"

#include "common/core/SharedHelpers.h"
#include "common/core/tcTrellInfo.h"
#include "gui/comm/tcSquare.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/widgets/tcIconManager.h"
#include "gui/widgets/tcPrefManager.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QTreeWidgetItem>

namespace {

QIcon PlainSystemIcon()
{
    return QIcon(ResourcePath(QStringLiteral("k7_grid.png"), QStringLiteral(":/Resources")));
}

// The icon as a 120 x 24 picture with a solid red dot in `dot`.
QIcon WithDot(const QIcon& icon, const QRect& dot)
{
    const QSize size(120, 24);
    QPixmap picture = icon.pixmap(size, QIcon::Normal, QIcon::Off);
    // An icon whose file is missing still shows the dot.
    if (picture.isNull()) {
        picture = QPixmap(size);
        picture.fill(Qt::transparent);
    }
    QPainter painter(&picture);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::red);
    painter.drawEllipse(dot);
    // The painter has to let go of the pixmap before the icon copies it.
    painter.end();
    return QIcon(picture);
}

} // namespace

tcVersionMarks::tcVersionMarks(const tcSquareManager& hub, const tcIconManager& icons,
                               const tcPrefManager& prefs)
    : m_hub(hub), m_icons(icons), m_prefs(prefs)
{}

std::optional<bool> tcVersionMarks::FailsCheck(uint8_t code, const tcTrellInfo& info,
                                               uint16_t major, uint16_t minor, uint16_t release)
{
    switch (code) {
    case tcPrefManager::kCheckLower:
        return !info.IsVersionAtLeast(major, minor, release);
    case tcPrefManager::kCheckHigher:
        return !info.IsVersionAtMost(major, minor, release);
    case tcPrefManager::kCheckDifferent:
        return info.IsNotVersion(major, minor, release);
    case tcPrefManager::kCheckEqual:
        return info.IsVersion(major, minor, release);
    default:
        return std::nullopt;
    }
}

void tcVersionMarks::slot_trell_version_check(QTreeWidgetItem* systemGroup)
{
    m_count = 0;
    systemGroup->setIcon(0, PlainSystemIcon());
    for (int i = 0; i < systemGroup->childCount(); ++i) {
        QTreeWidgetItem* item = systemGroup->child(i);
        // A mark from before counts no more; were it cleared by the check, it would take the count
        // of a unit marked earlier in this loop with it.
        item->setData(0, kRoleVersionMark, false);
        check_trell_version(systemGroup, item);
    }
}

void tcVersionMarks::clear_mark(QTreeWidgetItem* systemGroup, QTreeWidgetItem* item)
{
    if (!item->data(0, kRoleVersionMark).toBool())
        return;
    item->setData(0, kRoleVersionMark, false);
    if (m_count > 0)
        --m_count;
    if (m_count == 0)
        systemGroup->setIcon(0, PlainSystemIcon());
}

void tcVersionMarks::check_trell_version(QTreeWidgetItem* systemGroup, QTreeWidgetItem* item)
{
    const int trellId = item->data(1, kRoleId).toInt();
    const tcSquare* square = m_hub.GetSquare(trellId);
    if (square == nullptr)
        return;
    const tcTrellInfo& info = square->TrellInfo();
    const int type = static_cast<int>(info.unitType);
    if (square->ConnectionState() == 0) {
        item->setIcon(0, m_icons.GetTrellIcon(type, false, false));
        clear_mark(systemGroup, item);
        return;
    }
    // The fresh icon replaces one that may still carry a dot, because WithDot below draws onto
    // whatever the item shows.
    item->setIcon(0, m_icons.GetTrellIcon(type, true, m_hub.ClockMasterId() == trellId));
    clear_mark(systemGroup, item);

    uint16_t major = 0;
    uint16_t minor = 0;
    uint16_t release = 0;
    uint8_t code = 0;
    if (info.unitType == kPcDriverType) {
        m_prefs.GetPCDrvVersionCheck(major, minor, release);
        code = m_prefs.GetPCDrvVersionCheckOp();
    } else {
        m_prefs.GetTrellVersionCheck(major, minor, release);
        code = m_prefs.GetTrellVersionCheckOp();
    }
    const std::optional<bool> fails = FailsCheck(code, info, major, minor, release);
    if (!fails || !*fails)
        return;
    ++m_count;
    item->setData(0, kRoleVersionMark, true);
    // Both dots sit at mid-height of the 24 pixel picture: 7 + 10 / 2 here and 2 + 20 / 2 for the
    // group are both 12.
    item->setIcon(0, WithDot(item->icon(0), QRect(0, 7, 10, 10)));
    // Only the step from 0 to 1 draws the group's dot. Rechecking the sole marked unit takes the
    // count from 1 to 0, which restores the plain icon, and back to 1, which draws the dot again.
    if (m_count == 1)
        systemGroup->setIcon(0, WithDot(systemGroup->icon(0), QRect(0, 2, 20, 20)));
}
