#pragma once

#include "gui/db/tcXpFilter.h"

#include <QString>
#include <QStringList>

class tcDbController;

// The texts that stand for the two selections that are no condition: every signal, and none.
extern const char* const kXpNoFilterText;
extern const char* const kXpShowNoSignalsText;

// What an operator is shown for a selection: one of the two texts above, or the condition's text.
QString XpWhereText(const tcXpWhere& where);

// A saved crosspoint view: a name and the filters, by name, whose signals it joins. The XPView
// table of the views file holds one row per filter name, in list order.
struct tcXpView
{
    static constexpr int kSideDestinations = tcXpFilter::kDirectionDestinations;
    static constexpr int kSideSources = tcXpFilter::kDirectionSources;

    QString name;
    QStringList filters;

    // The selection of one axis (kSideSources or kSideDestinations): the signals of any of its
    // stored filters, each read from `db` now. A name without a stored filter is passed over; a
    // filter that lets every signal pass (no criterion on, or only criteria that add nothing)
    // adds nothing beside the others, and when all of them are such filters every signal passes.
    // ShowNoSignals when no filter shows anything on the axis.
    [[nodiscard]] tcXpWhere GetWhere(tcDbController& db, int side) const;

    bool HasFilter(const QString& filterName) const { return filters.contains(filterName); }
    // Appended at the end.
    void AddFilter(const QString& filterName) { filters.append(filterName); }
    // Every occurrence.
    void RemoveFilter(const QString& filterName) { filters.removeAll(filterName); }
    // Replaces the stored rows of the view's name.
    bool Save(tcDbController& db) const;
};
