/*
 * Turns the hub's view of the units into operator texts: why a master cannot be shown, and which
 * units could offer alternate AES67 latency. The two master checks differ only in wording and
 * share CheckMaster. LatencyUnits takes a snapshot that Aes67LatencyResourcesText can then format
 * without touching the hub.
 */
#include "gui/comm/SystemChecks.h"

#include "gui/comm/tcHubReader.h"
#include "gui/comm/tcSquare.h"

namespace {

// `prefix` opens every text, `master` names the unit, `id` is the master's id (0 unknown).
bool CheckMaster(const tcHubReader& units, int id, const QString& prefix, const QString& master,
                 QString& message)
{
    if (units.GetSquare(id) != nullptr)
        return true;
    // Asked before the id, so an empty system gets the general text even when a master id is
    // known; only after that does id 0 part a master not yet named from one named but not seen.
    if (units.SquareIds().isEmpty()) {
        message =
            prefix + QStringLiteral(" No Trells have been seen.  Please check NIC configuration. ");
    } else if (id != 0) {
        message = prefix + QStringLiteral(" %1 has not been seen. Please check NIC configuration. "
                                          "(id: %2)")
                               .arg(master)
                               .arg(id);
    } else {
        message = prefix + QStringLiteral(" %1 Trell Id is not known.  Please check NIC "
                                          "configuration. ")
                               .arg(master);
    }
    return false;
}

} // namespace

bool CheckRouteMasterInfo(const tcHubReader& units, QString& message)
{
    return CheckMaster(units, units.RouteMasterId(), QStringLiteral("Unable to show information."),
                       QStringLiteral("Route Master"), message);
}

bool CheckClockMasterInfo(const tcHubReader& units, QString& message)
{
    return CheckMaster(units, units.ClockMasterId(), QStringLiteral("Information not available."),
                       QStringLiteral("Clock Master"), message);
}

std::vector<tcLatencyUnit> LatencyUnits(const tcHubReader& units)
{
    std::vector<tcLatencyUnit> listed;
    for (const int id : units.SquareIds()) {
        // An id whose proxy is not held is passed over, so the list can be shorter than SquareIds.
        if (const tcSquare* square = units.GetSquare(id))
            listed.push_back({square->GetName(), units.IsSquareConnected(id), square->TrellInfo(),
                              square->GetAes67OneMsSupport()});
    }
    return listed;
}

QString Aes67LatencyResourcesText(const std::vector<tcLatencyUnit>& units, int latency)
{
    // Anything but 48 samples is worded as 1/4ms; 48 samples at 48 kHz last 1 ms.
    const QString kind = latency == 48 ? QStringLiteral("1ms") : QStringLiteral("1/4ms");
    QString text =
        QStringLiteral("No resources available for AES67 %1 support.\n\n").arg(kind) +
        QStringLiteral("Please open the Latency Resources Tab in the System View to see which "
                       "Source signals are already ") +
        QStringLiteral("using AES67 %1 support or configure another Trell to offer alternate "
                       "latency support.\n\n")
            .arg(kind) +
        QStringLiteral("Trells that allow alternate latency:\n");
    // Both conditions must hold, so the list can be empty and the text then ends at its heading.
    for (const tcLatencyUnit& unit : units) {
        if (!unit.connected || !unit.info.IsCapableV367())
            continue;
        text +=
            (unit.oneMsSupport != 0 ? QStringLiteral("  %1 - Enabled\n") : QStringLiteral("  %1\n"))
                .arg(unit.name);
    }
    return text;
}
