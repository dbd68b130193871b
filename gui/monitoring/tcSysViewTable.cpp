/*
 * Turns the rows a table shows into comma-separated text and saves it to a file or copies it to
 * the clipboard. HeaderLine and RowLine build the lines, AllText and SelectedText join them, and
 * the save and copy commands pass the result on. The text follows the view: hidden columns are
 * left out, and rows come from the view's model, so a proxy's filter and sort order apply to
 * AllText.
 */
#include "gui/monitoring/tcSysViewTable.h"

#include "common/core/TextHelpers.h"
#include "common/platform/PlainFile.h"
#include "gui/widgets/ChosenSaveFile.h"
#include "gui/widgets/tcAsker.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QTextStream>

tcSysViewTable::tcSysViewTable(QWidget* parent) : QTableView(parent)
{
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &tcSysViewTable::slot_context_menu);
}

QString tcSysViewTable::ProposedFile() const
{
    return QStringLiteral("%1/sysinfo_%2").arg(m_dataFolder, m_key);
}

QString tcSysViewTable::HeaderLine() const
{
    QString line;
    const QAbstractItemModel* shown = model();
    if (shown != nullptr) {
        for (int column = 0; column < shown->columnCount(); ++column) {
            if (isColumnHidden(column))
                continue;
            if (!line.isEmpty())
                line += QLatin1Char(',');
            line += shown->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        }
    }
    return line + QLatin1Char('\n');
}

QString tcSysViewTable::RowLine(int row, teTarget target) const
{
    QString line;
    const QAbstractItemModel* shown = model();
    if (shown != nullptr) {
        for (int column = 0; column < shown->columnCount(); ++column) {
            if (isColumnHidden(column))
                continue;
            QString text = shown->index(row, column).data(Qt::DisplayRole).toString();
            // The target decides the form: a file's cell passes through CsvInertCell and then
            // CsvField, a clipboard cell gets quotes just when it holds a comma.
            if (target == teTarget::File)
                text = QString::fromStdString(CsvField(CsvInertCell(text.toStdString())));
            else if (text.contains(QLatin1Char(',')))
                text = QLatin1Char('"') + text + QLatin1Char('"');
            // The comma follows the last cell too, while HeaderLine puts commas between titles:
            // two columns give "Id,Name" above "7,Mic,".
            line += text + QLatin1Char(',');
        }
    }
    return line + QLatin1Char('\n');
}

QString tcSysViewTable::AllText(teTarget target) const
{
    QString text = HeaderLine();
    const int rows = model() != nullptr ? model()->rowCount() : 0;
    for (int row = 0; row < rows; ++row)
        text += RowLine(row, target);
    return text;
}

QString tcSysViewTable::SelectedText(teTarget target) const
{
    QString text = HeaderLine();
    if (selectionModel() == nullptr)
        return text;
    // Rows come in the selection model's order, which need not be the order on screen. With
    // nothing selected the text is the header line alone.
    for (const QModelIndex& index : selectionModel()->selectedRows(0))
        text += RowLine(index.row(), target);
    return text;
}

void tcSysViewTable::SaveAll()
{
    SaveText(AllText(teTarget::File));
}

void tcSysViewTable::SaveSelected()
{
    SaveText(SelectedText(teTarget::File));
}

void tcSysViewTable::CopyAll() const
{
    QApplication::clipboard()->setText(AllText(teTarget::Clipboard));
}

void tcSysViewTable::CopySelected() const
{
    QApplication::clipboard()->setText(SelectedText(teTarget::Clipboard));
}

// The text is complete before the dialog opens, so a refresh while the dialog is up does not
// change what is saved.
void tcSysViewTable::SaveText(const QString& text)
{
    const QString caption = QStringLiteral("Save As...");
    const QString path = Asker().File(tcAsker::teFile::Save, this, caption, ProposedFile(),
                                      QStringLiteral("CSV files (*.csv)"));
    if (path.isEmpty())
        return;
    QFile file;
    if (OpenChosenSaveFile(this, caption, file, path) != tcPlainFile::teOpen::kOpened)
        return;
    // Declared after the file and so destroyed before it: the stream flushes its buffer while the
    // file is still open, and the file then closes itself.
    QTextStream stream(&file);
    stream << text;
}

void tcSysViewTable::slot_context_menu(const QPoint& point)
{
    QMenu menu(this);
    QAction* chooseSelectAll = menu.addAction(QStringLiteral("Select All"));
    menu.addSeparator();
    QAction* chooseSaveAll = menu.addAction(QStringLiteral("Save All..."));
    QAction* chooseSaveSelected = menu.addAction(QStringLiteral("Save Selected..."));
    menu.addSeparator();
    QAction* chooseCopyAll = menu.addAction(QStringLiteral("Copy All"));
    QAction* chooseCopySelected = menu.addAction(QStringLiteral("Copy Selected"));
    // The point arrives in the coordinates of the viewport, not of the whole table with its
    // headers, so the viewport maps it to the screen.
    QAction* chosen = Asker().Menu(menu, viewport()->mapToGlobal(point));
    if (chosen == nullptr)
        return;
    if (chosen == chooseSelectAll)
        selectAll();
    else if (chosen == chooseSaveAll)
        SaveAll();
    else if (chosen == chooseSaveSelected)
        SaveSelected();
    else if (chosen == chooseCopyAll)
        CopyAll();
    else if (chosen == chooseCopySelected)
        CopySelected();
}
