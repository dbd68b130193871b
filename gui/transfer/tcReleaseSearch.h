#pragma once

#include <QString>

#include <memory>
#include <vector>

class tcUpdateCriteria;
struct tcTrellCriteriaProps;

// The search for the units' release variants in one unpacked release: every sub-folder of the
// work folder (links excluded, name order ignoring case) and in it every regular file whose path
// ends with "criteria.xml", matched against a unit in that order until one fits. A criteria file
// that is unreadable, not well-formed or has no release file beside it ends the search as a
// corrupt release. The files are listed when the search is made, and each is read the first time
// a unit's search reaches it, never again: the units of an installation are matched against what
// was read. Widget-free; the caller writes each result's log into its installation log and
// reports a corrupt release to the operator. One installation; GUI thread.
class tcReleaseSearch
{
public:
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
        // file refused as too large adds the reason's line behind "parse error\n".
        QString log;
    };

    explicit tcReleaseSearch(const QString& workFolder);
    ~tcReleaseSearch();
    tcReleaseSearch(const tcReleaseSearch&) = delete;
    tcReleaseSearch& operator=(const tcReleaseSearch&) = delete;

    // `unit` null (no proxy with that id): no criteria file matches, and no "Analyzing" line is
    // written.
    [[nodiscard]] tsResult Find(const tcTrellCriteriaProps* unit);

private:
    struct tsCriteriaFile
    {
        QString path;
        // Null until a search reached the file.
        std::unique_ptr<tcUpdateCriteria> criteria;
        int result = 0;
    };

    std::vector<tsCriteriaFile> m_files;
};
