#pragma once

#include <QString>
#include <QTableView>

class QIODevice;
class tcDbController;
class tcHubReader;
class tcModelWireInfo;
class tcWireSortFilterProxyModel;
struct tcPageContext;

// The wires of the hub's current unit in one direction, with the signals on them and what the unit
// reports for each, sorted on screen and saved as CSV in the order they were built. Made from a
// form: it takes its direction and services once, after setupUi, before anything else is called.
// GUI thread only.
class tcWireInfoTableView : public QTableView
{
    Q_OBJECT

public:
    explicit tcWireInfoTableView(QWidget* parent = nullptr);

    // 1 for sources, 0 for destinations: makes the model and the sort proxy, sorted by circuit.
    void SetDirection(const tcPageContext& context, int direction);
    // -1 before SetDirection.
    int Direction() const { return m_direction; }

    // Rebuilds the rows for the hub's current unit. The Details column shows only when the unit
    // has reported details for the direction. Without a current unit the table is empty.
    void Fill();

    // Writes the rows in the model's order to `out`, open for writing, after a header line when
    // `withHeader`. Every field is made inert for spreadsheets (CsvInertCell), then, when it holds
    // a comma, quote or line break, quoted with inner quotes doubled. False when not all of it was
    // written; the text is UTF-8 with LF line ends.
    [[nodiscard]] bool WriteCsv(QIODevice& out, bool withHeader, int trellId,
                                const QString& trellName) const;

    // Null before SetDirection.
    const tcModelWireInfo* Model() const { return m_model; }

private:
    int m_direction = -1;
    const tcHubReader* m_units = nullptr;
    tcDbController* m_db = nullptr;
    tcModelWireInfo* m_model = nullptr;
    tcWireSortFilterProxyModel* m_proxy = nullptr;
};
