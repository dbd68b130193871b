#pragma once

#include <QString>
#include <QTableView>

class QPoint;

// The table of every System View page: a view of the page's sort/filter proxy whose context menu
// selects every row, saves rows as CSV and copies them. Every text is built from what the view
// shows: rows as filtered and sorted, hidden columns left out.
//
// The header line is texts joined by commas; in a row line every field, the last one too, is
// followed by a comma. Lines end with a line feed. In a file every cell of a row is written by the
// rule of every CSV file the program saves: made inert for spreadsheets (CsvInertCell), then
// quoted with inner quotes doubled when it holds a comma, a quote, a CR or a LF (CsvField), so a
// unit's name can neither end its record nor leave its field. Copies keep the values as shown; a
// value holding a comma is put in double quotes, quotes inside left as they are.
class tcSysViewTable : public QTableView
{
    Q_OBJECT

public:
    enum class teTarget {
        Clipboard,
        File
    };

    explicit tcSysViewTable(QWidget* parent = nullptr);

    // The key names the proposed file ("sysinfo_<key>"); the data folder is where it is proposed.
    void SetKey(const QString& key) { m_key = key; }
    const QString& Key() const { return m_key; }
    void SetDataFolder(const QString& folder) { m_dataFolder = folder; }
    // "<data folder>/sysinfo_<key>".
    QString ProposedFile() const;

    QString HeaderLine() const;
    // `row` is a row of the view's model.
    QString RowLine(int row, teTarget target) const;
    QString AllText(teTarget target) const;
    // The header, then the selected rows in the order the selection model gives them.
    QString SelectedText(teTarget target) const;

    // Asks for a file through the asker and writes the text there; a cancelled question or a file
    // that does not open writes nothing and says nothing. A name that is not a plain file is
    // refused at once with a box naming it (tcPlainFile).
    void SaveAll();
    void SaveSelected();
    // Onto the system clipboard as plain text.
    void CopyAll() const;
    void CopySelected() const;

public slots:
    void slot_context_menu(const QPoint& point);

private:
    void SaveText(const QString& text);

    QString m_key;
    QString m_dataFolder;
};
