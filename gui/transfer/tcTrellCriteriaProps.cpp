/*
 * Reduces a hub unit to the values that release criteria are tested on, prints them for the log
 * and gives the verdict. Of takes the snapshot, and MatchTrellCriteria puts it to the criteria
 * object's four tests. The criteria must have been read by then, because the tests answer for the
 * fields held at that moment.
 */
#include "gui/transfer/tcTrellCriteriaProps.h"

#include "gui/appbase/TrellTypeNames.h"
#include "gui/comm/tcSquare.h"
#include "gui/transfer/tcUpdateCriteria.h"

#include <QStringList>

namespace {

QString PropsPart(const char* keyword, const QString& value)
{
    return QStringLiteral("%1=\"%2\"").arg(QLatin1String(keyword), value);
}

} // namespace

tcTrellCriteriaProps tcTrellCriteriaProps::Of(const tcSquare& square)
{
    tcTrellCriteriaProps props;
    props.modelName = trell_model_name(int(square.TrellInfo().unitType));
    props.swVersionText = QString::fromStdString(square.State().swVersionText);
    props.featureFlags = square.TrellInfo().featureFlags;
    return props;
}

QString tcTrellCriteriaProps::Describe() const
{
    // OLED is asked first, so a unit with both display flags is described as OLED, as
    // MatchTrellCriteria also tests it.
    const QString display = Oled()  ? QStringLiteral("OLED")
                            : Led() ? QStringLiteral("LED")
                                    : QStringLiteral("NONE");
    return QStringList{PropsPart("Rev", swVersionText),
                       PropsPart("FPGA", G3() ? QStringLiteral("G3") : QStringLiteral("!G3")),
                       PropsPart("Disp", display), PropsPart("Type", modelName)}
        .join(QLatin1Char(' '));
}

tcCriteriaMatch MatchTrellCriteria(const tcUpdateCriteria& criteria,
                                   const tcTrellCriteriaProps& unit)
{
    // All four tests run before the verdict, so the log line can name each one that failed and not
    // just the first.
    const bool type = criteria.SupportsType(unit.modelName);
    const bool revision = criteria.MatchesRevision(unit.swVersionText);
    // A unit without a front-panel display takes any release's display.
    const bool display = (unit.Oled() || unit.Led()) ? criteria.MatchesDisplay(unit.Oled()) : true;
    const bool fpga = criteria.MatchesFpga(unit.G3());
    // MatchesRevision already passes such a version text; this flag also overrides the type,
    // display and FPGA tests.
    const bool forced = unit.swVersionText.contains(QLatin1String("EMULATED"), Qt::CaseSensitive);

    tcCriteriaMatch match;
    match.matches = forced || (type && revision && display && fpga);
    match.logLine = QStringLiteral("Analyzing Criteria ... ");
    if (match.matches) {
        match.logLine += QStringLiteral("match!");
        if (forced)
            match.logLine += QStringLiteral(" (EMULATED force)");
    } else {
        // With a wrong model and a wrong FPGA the line reads "does not match: type fpga " before
        // its line end.
        match.logLine += QStringLiteral("does not match: ");
        if (!type)
            match.logLine += QStringLiteral("type ");
        if (!revision)
            match.logLine += QStringLiteral("rev ");
        if (!display)
            match.logLine += QStringLiteral("disp ");
        if (!fpga)
            match.logLine += QStringLiteral("fpga ");
    }
    match.logLine += QLatin1Char('\n');
    return match;
}
