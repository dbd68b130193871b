#pragma once

class QAbstractItemModel;
class QSortFilterProxyModel;
class QTableView;
class QWidget;

// Shows `model` in `view` through `proxy`, with the settings every device table shares: one whole
// row selected at a time, no editing, sorting by a header click, the last column stretched,
// header texts left and vertically centred, no row numbers, and rows as high as the table's font
// needs. The table keeps its rows' arrival order until the operator clicks a header.
void SetupDeviceTable(QTableView& view, QSortFilterProxyModel& proxy, QAbstractItemModel& model);

// A page that is one table and nothing else: the table fills it within the device pages' margins.
void PlaceAlone(QWidget& page, QWidget& table);

// The tables below show a model through a proxy (tcDeviceSortProxy); rows named here are rows of
// that model.

// Selects the row of the view that shows model row `modelRow` and makes it current; -1 leaves no
// row selected or current.
void SelectModelRow(QTableView& view, int modelRow);
// The model row of the view's current index; -1 when there is none.
int CurrentModelRow(const QTableView& view);
// The model row that view row `viewRow` shows; -1 when there is none.
int ModelRowOf(const QTableView& view, int viewRow);
