#pragma once

#include "gui/db/tcDbCondition.h"

#include <QString>

class tcDbController;

// How a crosspoint filter narrows one axis of the grid. A view joins its filters with OR, and the
// kind tells it what a filter adds to that.
enum class teXpWhere {
    // No criterion is on: every signal passes, and the filter adds nothing beside the others of
    // its view.
    NoFilter,
    // The signals that meet the condition; an empty condition lets every signal pass.
    Condition,
    // No signal of the axis passes; there is nothing to ask the database.
    ShowNoSignals,
};

// The selection of one axis. The condition always selects what the kind says (empty for
// NoFilter, no row at all for ShowNoSignals), so running it can never show more than intended.
struct tcXpWhere
{
    teXpWhere kind = teXpWhere::NoFilter;
    tcDbCondition condition;
};

// A saved crosspoint filter: criteria on the signal tables, each with its flag, as the XPFilter
// table of the views file stores them. The selections of the two axes are derived from the
// criteria and are not stored; a filter read from the file has them brought up to date. Operator
// texts only ever travel as bound values of the conditions.
class tcXpFilter
{
public:
    // Codes of the type criterion; every code not listed selects surround signals.
    static constexpr int kTypeStereo = 0;
    static constexpr int kTypeMono = 1;
    static constexpr int kTypeLioOnly = 2;
    static constexpr int kTypeAudio = 3;
    static constexpr int kTypeSurround = 5;
    // Direction criterion values.
    static constexpr int kDirectionDestinations = 0;
    static constexpr int kDirectionSources = 1;
    static constexpr int kNoSquare = -1;

    QString name;
    bool useLocation = false;
    // Locations containing it pass; "%" and "_" typed by the operator keep their LIKE meaning.
    QString location;
    bool useType = false;
    int type = kTypeStereo;
    // When on, only the axis of `direction` shows signals.
    bool useDirection = false;
    int direction = kDirectionDestinations;
    bool useSquare = false;
    // The unit whose signals pass; kNoSquare adds no condition.
    int squareId = kNoSquare;
    bool useSigName = false;
    // Names containing it pass, like the location.
    QString sigName;

    // The criteria that are on, joined with AND: NoFilter when none of location, type, unit and
    // name is on; an empty condition when those that are on add nothing (an empty text, no unit).
    [[nodiscard]] tcXpWhere BuildCondition() const;
    // Bring the selection of one axis up to date with the criteria.
    void UpdateSrcWhere();
    void UpdateDstWhere();
    // Both, then stores the filter (every row of its name replaced); false when it was not stored.
    bool UpdateConditions(tcDbController& db);
    const tcXpWhere& GetSrcWhere() const { return m_srcWhere; }
    const tcXpWhere& GetDstWhere() const { return m_dstWhere; }

private:
    // The criteria's selection, or none when the direction criterion picks `otherAxis`.
    tcXpWhere Where(int otherAxis) const;

    tcXpWhere m_srcWhere;
    tcXpWhere m_dstWhere;
};
