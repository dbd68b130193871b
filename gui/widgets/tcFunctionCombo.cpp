#include "gui/widgets/tcFunctionCombo.h"

#include "common/core/tcLioFuncCatalog.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/comm/tcSystemState.h"
#include "gui/widgets/tcAsker.h"
#include "gui/widgets/tcPageContext.h"

#include <QIcon>
#include <QInputDialog>
#include <QMenu>

tcFunctionCombo::tcFunctionCombo(QWidget* parent) : QComboBox(parent)
{
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            &tcFunctionCombo::slot_customContextMenuRequested_functionName);
}

void tcFunctionCombo::Init(const tcPageContext& context)
{
    m_system = &context.system;
    FillFunctions();
    // The combo sits deep in the dialogs that own it, so it takes the hub's one signal it needs
    // itself rather than through every owner; both connections go with the combo.
    if (context.hub != nullptr)
        connect(context.hub, &tcSquareManager::sig_square_lio_data, this,
                &tcFunctionCombo::slot_square_lio_data, Qt::UniqueConnection);
    if (context.senders != nullptr)
        connect(this, &tcFunctionCombo::sig_lio_function_change, context.senders,
                &tcCommandSenders::slot_send_lio_function_change, Qt::UniqueConnection);
}

int tcFunctionCombo::GetCurrentFunction() const
{
    return currentIndex() < 0 ? -1 : currentData().toInt();
}

void tcFunctionCombo::SetCurrentFunction(int code)
{
    setCurrentIndex(findData(code));
}

void tcFunctionCombo::FillFunctions()
{
    // LIO data may arrive while the owner shows the operator's choice, which its Apply then
    // stores: a refill keeps that choice, or no choice, rather than showing the first entry. Only
    // the first filling starts on the first entry.
    const bool refill = count() > 0;
    const int kept = GetCurrentFunction();
    clear();
    if (m_system == nullptr)
        return;
    for (uint16_t code : tcLioFuncCatalog::BuiltInCodes())
        addItem(QIcon(), m_system->GetLioFunctionName(code), int(code));
    for (int code = tcLioFuncCatalog::kFirstUserCode; code <= tcLioFuncCatalog::kLastUserCode;
         ++code)
        addItem(QIcon(), m_system->GetLioFunctionName(uint16_t(code)), code);
    if (refill)
        SetCurrentFunction(kept);
}

void tcFunctionCombo::slot_square_lio_data()
{
    FillFunctions();
}

void tcFunctionCombo::slot_customContextMenuRequested_functionName(const QPoint& pos)
{
    if (GetCurrentFunction() < tcLioFuncCatalog::kFirstUserCode)
        return;
    QMenu menu(this);
    menu.addAction(tr("Rename Function: %1").arg(currentText()));
    if (RunMenu(menu, mapToGlobal(pos)))
        RenameCurrentFunction();
}

bool tcFunctionCombo::RunMenu(QMenu& menu, const QPoint& globalPos)
{
    return menu.exec(globalPos) != nullptr;
}

void tcFunctionCombo::RenameCurrentFunction()
{
    const int code = GetCurrentFunction();
    if (code < tcLioFuncCatalog::kFirstUserCode)
        return;
    QInputDialog ask(this);
    ask.setObjectName(QStringLiteral("RenameFunction"));
    ask.setWindowTitle(tr("Rename Function"));
    ask.setLabelText(tr("Function name:"));
    ask.setTextEchoMode(QLineEdit::Normal);
    ask.setTextValue(currentText());
    if (Asker().Exec(ask) != QDialog::Accepted)
        return;
    const QString name = ask.textValue();
    if (name.isEmpty())
        return;
    if (m_system == nullptr || !m_system->RenameLioFunction(uint16_t(code), name)) {
        static_cast<void>(Asker().Box(tcAsker::teBox::Critical, this, tr("Rename Function"),
                                      tr("Unable to rename function")));
        return;
    }
    setItemText(currentIndex(), name);
    emit sig_lio_function_name_change(code, name);
    emit sig_lio_function_change(code);
}
