/*
 * Turns the criteria of a crosspoint filter into one selection for each axis of the grid.
 * BuildCondition joins the criteria that are on, and Where swaps the result for an empty selection
 * on the axis that the direction criterion leaves out. UpdateConditions refreshes both axes before
 * it hands the filter to the database controller.
 */
#include "gui/db/tcXpFilter.h"

#include "gui/db/tcDbController.h"

#include <cstdint>

namespace {

// Codes without a case, kTypeSurround (5) among them, select width 8.
tcDbCondition WidthCondition(int type)
{
    switch (type) {
    case tcXpFilter::kTypeStereo:
        return tcDbCondition::Equals(teDbColumn::Width, 2);
    case tcXpFilter::kTypeMono:
        return tcDbCondition::Equals(teDbColumn::Width, 1);
    case tcXpFilter::kTypeLioOnly:
        return tcDbCondition::Equals(teDbColumn::Width, 0);
    case tcXpFilter::kTypeAudio:
        return tcDbCondition::NotEquals(teDbColumn::Width, 0);
    default:
        return tcDbCondition::Equals(teDbColumn::Width, 8);
    }
}

} // namespace

tcXpWhere tcXpFilter::BuildCondition() const
{
    // The direction flag is not tested here: a filter with only that flag on is NoFilter on its
    // own axis and ShowNoSignals on the other.
    if (!useLocation && !useType && !useSquare && !useSigName) {
        return {};
    }
    tcDbCondition condition;
    if (useLocation && !location.isEmpty()) {
        condition = tcDbCondition::Contains(teDbColumn::Location, location);
    }
    if (useType) {
        condition = tcDbCondition::And(condition, WidthCondition(type));
    }
    if (useSquare && squareId != kNoSquare) {
        condition =
            tcDbCondition::And(condition, tcDbCondition::Equals(teDbColumn::SquareId,
                                                                static_cast<uint32_t>(squareId)));
    }
    if (useSigName && !sigName.isEmpty()) {
        condition =
            tcDbCondition::And(condition, tcDbCondition::Contains(teDbColumn::Name, sigName));
    }
    return {teXpWhere::Condition, condition};
}

tcXpWhere tcXpFilter::Where(int otherAxis) const
{
    // With direction kDirectionSources, the destination axis asks with otherAxis 1 and gets no
    // signals, while the source axis asks with 0 and gets the criteria.
    if (useDirection && direction == otherAxis) {
        return {teXpWhere::ShowNoSignals, tcDbCondition::AnyOf(teDbColumn::SigId, {})};
    }
    return BuildCondition();
}

void tcXpFilter::UpdateSrcWhere()
{
    m_srcWhere = Where(kDirectionDestinations);
}

void tcXpFilter::UpdateDstWhere()
{
    m_dstWhere = Where(kDirectionSources);
}

bool tcXpFilter::UpdateConditions(tcDbController& db)
{
    UpdateSrcWhere();
    UpdateDstWhere();
    return db.UpdateXPFilter(*this);
}
