#pragma once

#include "common/core/SignalRecords.h"
#include "common/core/tcSigCap.h"
#include "gui/db/tcStreamRow.h"
#include "gui/widgets/tcPageContext.h"

#include <QDialog>

#include <memory>
#include <vector>

class QTableView;
class tcStreamModel;

namespace Ui {
class tcAES67StreamDlgClass;
}

// The "Stream Info" page of the signal wizards: the streams of one signal in a table with Add,
// Edit and Delete. It edits its own copy of the stream list, which the wizard reads back with
// GetStreams; the signal record is the wizard's, read for the signal's id and texts only, and must
// outlive the page. Which buttons and columns show depends on the signal's kind; names, clocks and
// the stream editor's checks come from the context. GUI thread.
class tcAES67StreamDlg : public QDialog
{
    Q_OBJECT

public:
    // Direction 1 is a source, 0 a destination. An empty list starts with one default stream.
    tcAES67StreamDlg(int direction, const tcSignal& record, std::vector<tcSrcStream> streams,
                     const tcPageContext& context, QWidget* parent = nullptr);
    ~tcAES67StreamDlg() override;

    // The stream of every row, in the order shown.
    [[nodiscard]] std::vector<tcSrcStream> GetStreams() const;
    QTableView* Table() const;

public slots:
    void slot_stream_add();
    void slot_stream_edit();
    void slot_stream_delete();

private:
    void SetUpTable();
    tcStreamRow MakeRow(int index, const tcSrcStream& stream) const;

    std::unique_ptr<Ui::tcAES67StreamDlgClass> m_ui;
    const tcPageContext m_context;
    bool m_source;
    const tcSignal& m_record;
    tcSigCapGui m_cap;
    tcStreamModel* m_model;
};
