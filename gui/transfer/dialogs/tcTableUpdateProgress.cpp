/*
 * Keeps one row per unit and reaches it through the id stored on its name cell, so callers need
 * not hold row numbers, which shift when a row above is removed. AddUnit fills a row, and the text
 * and progress calls then find it again by a linear search from the top. TakeRow is the exception:
 * it works on a row number, so that number must be looked up just before the call.
 */
#include "gui/transfer/dialogs/tcTableUpdateProgress.h"

#include "gui/transfer/dialogs/tcProgBarWidget.h"

#include <QHeaderView>

tcTableUpdateProgress::tcTableUpdateProgress(QWidget* parent) : QTableWidget(parent)
{
    setShowGrid(false);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setFocusPolicy(Qt::NoFocus);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The columns must exist before their widths are set, because the header ignores a width for a
    // section it does not have.
    setColumnCount(kColumnCount);
    setColumnWidth(kColumnName, 80);
    setColumnWidth(kColumnProgress, 200);
    setColumnWidth(kColumnStatus, 120);
    setMinimumWidth(420);
}

void tcTableUpdateProgress::AddUnit(int unitId, const QString& releaseFile, const QString& name)
{
    // The old count is the index of the new last row: with three rows present, the unit goes in at
    // row 3. An id added twice gets two rows, and lookups reach only the upper one until that is
    // taken.
    const int row = rowCount();
    insertRow(row);
    auto* nameItem = new QTableWidgetItem(name);
    nameItem->setData(kRoleUnitId, unitId);
    nameItem->setData(kRoleReleaseFile, releaseFile);
    setItem(row, kColumnName, nameItem);
    setCellWidget(row, kColumnProgress, new tcProgBarWidget);
    const QString pending = QStringLiteral("Pending...");
    auto* statusItem = new QTableWidgetItem(pending);
    statusItem->setToolTip(pending);
    setItem(row, kColumnStatus, statusItem);
}

int tcTableUpdateProgress::FindUnitRow(int unitId) const
{
    for (int row = 0; row < rowCount(); ++row) {
        const QTableWidgetItem* nameItem = item(row, kColumnName);
        if (nameItem != nullptr && nameItem->data(kRoleUnitId).toInt() == unitId)
            return row;
    }
    return -1;
}

QString tcTableUpdateProgress::GetUnitName(int unitId) const
{
    const int row = FindUnitRow(unitId);
    const QTableWidgetItem* nameItem = row < 0 ? nullptr : item(row, kColumnName);
    return nameItem != nullptr ? nameItem->text() : QString();
}

void tcTableUpdateProgress::SetUnitText(int unitId, int column, const QString& text)
{
    const int row = FindUnitRow(unitId);
    if (row < 0 || column < 0 || column >= columnCount())
        return;
    QTableWidgetItem* cell = item(row, column);
    if (cell == nullptr) {
        cell = new QTableWidgetItem;
        setItem(row, column, cell);
    }
    cell->setText(text);
    cell->setToolTip(text);
}

void tcTableUpdateProgress::SetUnitProgress(int unitId, int percent)
{
    const int row = FindUnitRow(unitId);
    // A missing row becomes a null widget, and qobject_cast passes null through, so one test
    // covers both a missing row and a missing bar.
    if (auto* bar =
            qobject_cast<tcProgBarWidget*>(row < 0 ? nullptr : cellWidget(row, kColumnProgress)))
        bar->SetValue(percent);
}

int tcTableUpdateProgress::UnitProgress(int unitId) const
{
    const int row = FindUnitRow(unitId);
    const auto* bar =
        qobject_cast<const tcProgBarWidget*>(row < 0 ? nullptr : cellWidget(row, kColumnProgress));
    return bar != nullptr ? bar->Value() : -1;
}

QString tcTableUpdateProgress::TakeRow(int row)
{
    if (row < 0 || row >= rowCount())
        return QString();
    const QTableWidgetItem* nameItem = item(row, kColumnName);
    // The name has to be copied before the removal, which deletes the row's items.
    const QString name = nameItem != nullptr ? nameItem->text() : QString();
    removeRow(row);
    return name;
}
