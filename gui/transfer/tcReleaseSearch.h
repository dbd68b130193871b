#pragma once

#include <QString>

class tcUpdateCriteria;
struct tcTrellCriteriaProps;

// The search for one unit's release variant in an unpacked release: every sub-folder of the work
// folder (links excluded, name order ignoring case) and in it every regular file whose path ends
// with "criteria.xml", read into `criteria` and matched against the unit until one fits. A
// criteria file that is unreadable, not well-formed or has no release file beside it ends the
// search as a corrupt release. Widget-free; the caller writes `log` into its installation log and
// reports a corrupt release to the operator.
struct tcReleaseSearch
{
    enum class teOutcome {
        Matched, // releaseFile holds the variant's release file
        NoMatch, // every criteria file was read, none fits
        Corrupt  // a criteria file was refused; releaseFile is empty
    };

    teOutcome outcome = teOutcome::NoMatch;
    QString releaseFile;
    // What the search adds to the installation log, in order: per criteria file
    // "Reading Criteria: <path>\n", then "valid criteria: <ToString>\n" and the unit's
    // "Analyzing Criteria ..." line, or "parse error\n" / "no .tgz or .rbn or .zip file\n"; a file
    // refused as too large adds the reason's line behind "parse error\n".
    QString log;

    // `unit` null (no proxy with that id): no criteria file matches, and no "Analyzing" line is
    // written. `criteria` holds the file read last afterwards (its version names the release).
    [[nodiscard]] static tcReleaseSearch Run(tcUpdateCriteria& criteria, const QString& workFolder,
                                             const tcTrellCriteriaProps* unit);
};
