#pragma once

#include "gui/widgets/tcPageContext.h"

#include <QObject>

class QWidget;
class tcSigInfoExchange;
class tcSignal;
struct tcSigInfoImportResult;

// What the configuration page's "Signal Info Text" buttons do: write the name, location and user
// information of every signal to a CSV file the operator chooses, and read such a file back into
// the database, the user information and the units. Choosers and boxes go through the asker, over
// `dialogParent`; the context's database and application (with its user information) outlive the
// actions. GUI thread only; a record sent lives during the emission, so connect directly.
class tcSigInfoActions : public QObject
{
    Q_OBJECT

public:
    tcSigInfoActions(const tcPageContext& context, QWidget* dialogParent);

    // Chooser, then the file; a file that cannot be written, or a name that is not a plain file,
    // is told, success stays silent.
    void Export();
    // Chooser, then the records applied; a changed name or location is sent to its unit, and the
    // "Restore Complete" box gives the counts and the ids not found. A file over the reader's
    // limits is refused whole with a box naming the limit, and nothing is applied.
    void Import();

signals:
    // Direction 1 for a source, 0 for a destination.
    void sig_send_tcp_signal(const tcSignal* signal, int direction);

private:
    QString DataFolder() const;
    // Over the context's database and the application's user information, when it has any.
    tcSigInfoExchange Exchange() const;
    static QString ReportText(const tcSigInfoImportResult& result);

    const tcPageContext m_context;
    QWidget* m_dialogParent;
};
