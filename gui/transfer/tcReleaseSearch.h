#pragma once

#include <QString>

#include <memory>
#include <vector>

class QThread;
class tcUpdateCriteria;
struct tcTrellCriteriaProps;

// The search for the units' release variants in one unpacked release: every sub-folder of the
// work folder (links excluded, name order ignoring case) and in it every regular file whose path
// ends with "criteria.xml", matched against a unit in that order until one fits. A criteria file
// that is unreadable, not well-formed or has no release file beside it ends the search as a
// corrupt release. Read lists and reads every criteria file once, off the GUI thread, as many and
// as large as the release's limits allow; the units of the installation are then matched against
// what was read, on the thread that made the search. Widget-free; the caller writes each result's
// log into its installation log and reports a corrupt release to the operator. One installation.
//
// A unit's log names each criteria file it was matched against, up to kLoggedMisses files that do
// not fit it; the ones past that are counted in a single line, so that many units over a release
// of many variants cannot flood the installation log.
class tcReleaseSearch
{
public:
    static constexpr int kLoggedMisses = 32;

    enum class teOutcome {
        Matched, // releaseFile holds the variant's release file
        NoMatch, // every criteria file was read, none fits
        Corrupt  // a criteria file was refused; releaseFile is empty
    };

    struct tsResult
    {
        teOutcome outcome = teOutcome::NoMatch;
        QString releaseFile;
        // The matched variant's version: it names the release to the operator.
        QString version;
        // What the search adds to the installation log, in order: per criteria file
        // "Reading Criteria: <path>\n", then "valid criteria: <ToString>\n" and the unit's
        // "Analyzing Criteria ..." line, or "parse error\n" / "no .tgz or .rbn or .zip file\n"; a
        // file refused as too large adds the reason's line behind "parse error\n". Past
        // kLoggedMisses files that do not fit, "... and <n> more criteria files that do not
        // fit\n" stands for the rest, before the lines of the file that ended the search.
        QString log;
    };

    // Reads nothing yet.
    explicit tcReleaseSearch(const QString& workFolder);
    ~tcReleaseSearch();
    tcReleaseSearch(const tcReleaseSearch&) = delete;
    tcReleaseSearch& operator=(const tcReleaseSearch&) = delete;

    // Any thread, while nothing else uses the search; once only.
    void Read();
    // After Read. `unit` null (no proxy with that id): no criteria file matches, and no
    // "Analyzing" line is written.
    [[nodiscard]] tsResult Find(const tcTrellCriteriaProps* unit) const;

private:
    struct tsCriteriaFile
    {
        QString path;
        // Handed to the search's own thread once read.
        std::unique_ptr<tcUpdateCriteria> criteria;
        int result;
    };

    const QString m_workFolder;
    QThread* const m_owner;
    std::vector<tsCriteriaFile> m_files;
};
