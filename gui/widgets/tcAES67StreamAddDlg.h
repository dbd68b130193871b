#pragma once

#include "common/core/SignalRecords.h"
#include "common/core/tcSigCap.h"

#include <QDialog>

#include <memory>

class tcAppGlobalBase;
class tcHubReader;
struct tcPageContext;

namespace Ui {
class tcAES67StreamAddDlgClass;
}

// The editor of one AES67 stream, run modally by the stream list. What may be changed depends on
// the signal and on the row: only a device source's first stream names its multicast address, and
// a source's address must lie in the route master's range the units reported (any multicast
// address, with a note saying so, while none has been reported). What the operator could not see
// or set is handed back as the stream held it. GUI thread.
class tcAES67StreamAddDlg : public QDialog
{
    Q_OBJECT

public:
    // `row` is the row edited, 0 for the signal's first stream, -1 for a new stream.
    tcAES67StreamAddDlg(int row, const tcSigCapGui& cap, tcSrcStream stream,
                        const tcPageContext& context, QWidget* parent = nullptr);
    ~tcAES67StreamAddDlg() override;

    // The stream as the fields give it; read after an accepted run.
    [[nodiscard]] tcSrcStream GetStream();

private slots:
    void slot_ok();
    void slot_cancel();

private:
    void FillFields();
    // Shown while a source's address is checked against a range that is not known yet.
    void UpdateRangeNote();
    void RefuseAddress(uint32_t address);
    // The reference-clock group is shown only for a device signal.
    bool ShowsClock() const;
    // The multicast field read as a dotted address; 0xFFFFFFFF when it is none.
    uint32_t MulticastAddress() const;

    std::unique_ptr<Ui::tcAES67StreamAddDlgClass> m_ui;
    const tcHubReader& m_units;
    const tcAppGlobalBase& m_app;
    tcSrcStream m_stream;
    tcSigCapGui m_cap;
    int m_row;
};
