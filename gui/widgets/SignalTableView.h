#pragma once

#include "gui/db/tcDbCondition.h"

#include <vector>

class QTableView;
class tcDbController;
class tcSigModel;
class tcSigSortFilterProxyModel;

// What the signal pages' tables share: how the view shows the page's signal model through its
// proxy, and how a refresh fills it from the system database. GUI thread only.

// Puts the proxy, which must already sort `model`, into the view with the in-place signal editor,
// rows of the program's table height, left-aligned headers and the page's own context menu, and
// shows only `shownColumns`, sorted by the Id column.
void SetUpSignalTableView(QTableView& view, tcSigSortFilterProxyModel& proxy,
                          const std::vector<int>& shownColumns);

// Replaces the rows with the signals of the model's direction that `condition` selects, fetched
// whole, and sizes the columns to them; the view sorts again by its sort column. `fetchText` is the
// debug line written for each further fetch.
void ReloadSignalTable(QTableView& view, tcSigModel& model, tcSigSortFilterProxyModel& proxy,
                       tcDbController& db, const tcDbCondition& condition, const char* fetchText);

// The rows part of ReloadSignalTable, for a view that sizes its columns itself: the model's rows
// replaced by the signals `condition` selects, and the proxy made to fetch them all.
void FillSignalModel(tcSigModel& model, tcSigSortFilterProxyModel& proxy, tcDbController& db,
                     const tcDbCondition& condition, const char* fetchText);
