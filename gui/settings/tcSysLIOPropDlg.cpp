/*
 * Lists LIO functions by name and edits the selected one. A list entry holds the function's code
 * as item data, and that code, not the row, is what reading and applying use. Rebuilding the list
 * ends by selecting a row, which runs the row-changed slot and so fills the editor; selecting by
 * hand or cancelling also goes through ShowCurrent. Applying writes the editor's values into the
 * catalogue first and only then emits the signal with the code. The list stays empty until the
 * first Refresh.
 */
#include "gui/settings/tcSysLIOPropDlg.h"

#include "common/core/tcLioFuncCatalog.h"
#include "gui/appbase/tcAppGlobalBase.h"
#include "gui/comm/SystemChecks.h"
#include "gui/comm/tcSystemState.h"

#include "ui_tcSysLIOPropDlg.h"

#include <QListWidgetItem>

tcSysLIOPropDlg::tcSysLIOPropDlg(const tcPageContext& context, QWidget* parent)
    : tcK7TabDialog(parent), m_ui(std::make_unique<Ui::tcSysLIOPropDlgClass>()), m_context(context)
{
    m_ui->setupUi(this);
    m_ui->scrollAreaWidgetContents->layout()->setContentsMargins(0, 0, 0, 0);
    m_ui->scrollArea->setFrameShape(QFrame::NoFrame);
    connect(m_ui->listWidget_Functions, &QListWidget::currentRowChanged, this,
            &tcSysLIOPropDlg::slot_list_currentRowChanged);
    connect(m_ui->pushButton_Apply, &QPushButton::clicked, this,
            &tcSysLIOPropDlg::slot_pushButton_Apply);
    connect(m_ui->pushButton_Cancel, &QPushButton::clicked, this,
            &tcSysLIOPropDlg::slot_pushButton_Cancel);
}

// Defined here, where the Ui class is complete: unique_ptr cannot delete a type that is only
// forward declared, as it is in the header.
tcSysLIOPropDlg::~tcSysLIOPropDlg() = default;

void tcSysLIOPropDlg::Refresh()
{
    QString notice;
    const bool permitted = CheckRouteMasterInfo(m_context.units, notice);
    m_ui->label_route_master_notice->setText(notice);
    m_ui->label_route_master_notice->setVisible(!permitted);
    m_ui->groupBox_functions->setEnabled(permitted);
    m_ui->listWidget_Functions->setEnabled(permitted);
    m_ui->groupBox_LIO_Property->setEnabled(permitted);

    QListWidget& list = *m_ui->listWidget_Functions;
    const int remembered = list.currentRow();
    // The editor follows the current row once, when it is set again after the rebuild.
    {
        const QSignalBlocker quiet(list);
        list.clear();
        const tcLioFuncCatalog catalogue = m_context.system.lioFunctions;
        const auto append = [&](uint16_t code) {
            auto* item = new QListWidgetItem(QString::fromStdString(catalogue.GetName(code)));
            item->setData(Qt::UserRole, int(code));
            list.addItem(item);
        };
        for (uint16_t code : tcLioFuncCatalog::BuiltInCodes())
            append(code);
        // An int counter: a uint16_t would wrap to 0 and never end the loop if the last code were
        // 65535.
        for (int code = tcLioFuncCatalog::kFirstUserCode; code <= tcLioFuncCatalog::kLastUserCode;
             ++code)
            append(uint16_t(code));
    }
    // Clearing left no current row, so even choosing the same row again counts as a change and
    // fills the editor. A remembered row 12 becomes row 12 again; -1, as on the first filling,
    // becomes row 0.
    list.setCurrentRow(remembered < 0 ? 0 : remembered);
}

void tcSysLIOPropDlg::slot_recv_lio_data()
{
    Refresh();
}

void tcSysLIOPropDlg::slot_list_currentRowChanged(int row)
{
    static_cast<void>(row);
    ShowCurrent();
}

void tcSysLIOPropDlg::ShowCurrent()
{
    const QListWidgetItem* item = m_ui->listWidget_Functions->currentItem();
    if (item == nullptr)
        return;
    const int code = item->data(Qt::UserRole).toInt();
    const tcLioFuncCatalog catalogue = m_context.system.lioFunctions;
    // The entry comes from the local catalogue object, so the pointer must not be kept after this
    // function returns.
    const tcLioFuncEntry* entry = catalogue.Lookup(uint16_t(code));
    if (entry == nullptr)
        return;
    m_ui->lineEdit_Name->setText(QString::fromStdString(entry->name));
    m_ui->checkBox_Shared->setChecked(entry->shared);
    switch (entry->unconnectedState) {
    case 0:
        m_ui->radioButton_Low->setChecked(true);
        break;
    case 1:
        m_ui->radioButton_High->setChecked(true);
        break;
    case 2:
        m_ui->radioButton_LastState->setChecked(true);
        break;
    default:
        break;
    }
    m_ui->groupBox_LIO_Property->setEnabled(code >= tcLioFuncCatalog::kFirstUserCode);
}

// Low is the fallback: it is also the answer when no button is checked.
int tcSysLIOPropDlg::CheckedState() const
{
    if (m_ui->radioButton_High->isChecked())
        return 1;
    if (m_ui->radioButton_LastState->isChecked())
        return 2;
    return 0;
}

void tcSysLIOPropDlg::slot_pushButton_Apply()
{
    QListWidgetItem* item = m_ui->listWidget_Functions->currentItem();
    if (item == nullptr)
        return;
    const int code = item->data(Qt::UserRole).toInt();
    const QString name = m_ui->lineEdit_Name->text();
    item->setText(name);
    m_context.system.lioFunctions.SetUserName(uint16_t(code), name.toStdString(),
                                              uint8_t(CheckedState()),
                                              m_ui->checkBox_Shared->isChecked());
    emit sig_lio_function_change(code);
}

// Reads the catalogue again, so whatever was typed since the last Apply is dropped.
void tcSysLIOPropDlg::slot_pushButton_Cancel()
{
    ShowCurrent();
}
