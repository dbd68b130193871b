/*
 * Builds the tab's form, hands its table and three buttons to a tcLioAssignTable, and forwards
 * each button click to that object.
 */
#include "gui/widgets/tcSigWizLIO.h"

#include "ui_tcSigWizLIO.h"

tcSigWizLIO::tcSigWizLIO(int source, tcSignal* record, tcSigCapGui* capability,
                         const tcPageContext& context, QWidget* parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::tcSigWizLIOClass>())
{
    m_ui->setupUi(this);
    // Must follow setupUi, which creates the widgets whose references are passed here.
    m_table = std::make_unique<tcLioAssignTable>(
        *m_ui->tableWidget_LIO, *m_ui->pushButton_LIOAdd, *m_ui->pushButton_LIOEdit,
        *m_ui->pushButton_LIODelete, *record, source == 1, *capability,
        tcLioTableOptions::Aes67Tab(), context);
    connect(m_ui->pushButton_LIOAdd, &QPushButton::clicked, this,
            &tcSigWizLIO::slot_pushButton_LIOAdd);
    connect(m_ui->pushButton_LIOEdit, &QPushButton::clicked, this,
            &tcSigWizLIO::slot_pushButton_LIOEdit);
    connect(m_ui->pushButton_LIODelete, &QPushButton::clicked, this,
            &tcSigWizLIO::slot_pushButton_LIODelete);
}

// Defined here, where the Ui class is complete, as unique_ptr needs to delete it. The table object
// is destroyed before the form it refers to.
tcSigWizLIO::~tcSigWizLIO() = default;

void tcSigWizLIO::slot_pushButton_LIOAdd()
{
    m_table->Add();
}

void tcSigWizLIO::slot_pushButton_LIOEdit()
{
    m_table->Edit();
}

void tcSigWizLIO::slot_pushButton_LIODelete()
{
    m_table->Delete();
}
