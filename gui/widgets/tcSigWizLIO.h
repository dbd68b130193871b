#pragma once

#include "gui/widgets/tcLioAssignTable.h"

#include <QWidget>

#include <memory>

class tcSigCapGui;
class tcSignal;
struct tcPageContext;

namespace Ui {
class tcSigWizLIOClass;
}

// The "LIO Info" tab of the AES67 signal wizard: the signal's LIO entries with Add, Edit and
// Delete, edited in place in the owner's record. The record and the capability record are the
// owner's and must outlive the widget; the table's services come from the context. GUI thread
// only.
class tcSigWizLIO : public QWidget
{
    Q_OBJECT

public:
    // `source` 1 is a source signal, anything else a destination.
    tcSigWizLIO(int source, tcSignal* record, tcSigCapGui* capability, const tcPageContext& context,
                QWidget* parent = nullptr);
    ~tcSigWizLIO() override;

public slots:
    void slot_pushButton_LIOAdd();
    void slot_pushButton_LIOEdit();
    void slot_pushButton_LIODelete();

private:
    std::unique_ptr<Ui::tcSigWizLIOClass> m_ui;
    std::unique_ptr<tcLioAssignTable> m_table;
};
