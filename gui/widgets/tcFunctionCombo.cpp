#include "gui/widgets/tcFunctionCombo.h"

#include "common/core/tcLioFuncCatalog.h"
#include "gui/appbase/tcAppGlobalBase.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/widgets/tcAsker.h"

#include <QIcon>
#include <QInputDialog>
#include <QMenu>

namespace {

QString FunctionName(const tcAppGlobalBase* app, uint16_t code)
{
    return app != nullptr ? app->GetLioFunctionName(code)
                          : QString::fromStdString(tcLioFuncCatalog::NameOf(code));
}

} // namespace

tcFunctionCombo::tcFunctionCombo(QWidget* parent) : QComboBox(parent)
{
    FillFunctions();
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            &tcFunctionCombo::slot_customContextMenuRequested_functionName);
    const tcAppGlobalBase* app = get_app_global();
    if (tcSquareManager* hub = app != nullptr ? app->hub() : nullptr) {
        connect(hub, &tcSquareManager::sig_square_lio_data, this,
                &tcFunctionCombo::slot_square_lio_data);
        connect(this, &tcFunctionCombo::sig_lio_function_change, &hub->Senders(),
                &tcCommandSenders::slot_send_lio_function_change);
    }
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
    clear();
    const tcAppGlobalBase* app = get_app_global();
    for (uint16_t code : tcLioFuncCatalog::BuiltInCodes())
        addItem(QIcon(), FunctionName(app, code), int(code));
    for (int code = tcLioFuncCatalog::kFirstUserCode; code <= tcLioFuncCatalog::kLastUserCode;
         ++code)
        addItem(QIcon(), FunctionName(app, uint16_t(code)), code);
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
    tcAppGlobalBase* app = get_app_global();
    if (app == nullptr || !app->rename_lio_function(uint16_t(code), name)) {
        static_cast<void>(Asker().Box(tcAsker::teBox::Critical, this, tr("Rename Function"),
                                      tr("Unable to rename function")));
        return;
    }
    setItemText(currentIndex(), name);
    emit sig_lio_function_name_change(code, name);
    emit sig_lio_function_change(code);
}
