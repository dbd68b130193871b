/*
 * Runs a reset group whose two buttons start locator operations on the current unit. Update
 * decides at each refresh whether the group shows; ticking it brings up a question, and No unticks
 * it again. Both buttons share one slot, which turns the sender into an operation type and passes
 * it to m_operations with the unit's MAC text and name.
 */
#include "gui/pages/device/tcFactoryResetEditor.h"

#include "common/core/tcTrellInfo.h"
#include "gui/comm/tcHubReader.h"
#include "gui/comm/tcSquare.h"
#include "gui/widgets/tcAsker.h"
#include "gui/widgets/tcPrefManager.h"

#include "ui_tcSqNetInfoDlg.h"

tcFactoryResetEditor::tcFactoryResetEditor(Ui::tcSqNetInfoDlgClass& ui,
                                           const tcPageContext& context, QObject* parent,
                                           int pingTimeoutMs)
    : QObject(parent), m_ui(ui), m_context(context), m_operations(context, this, pingTimeoutMs)
{
    // Qt disables the children of an unchecked checkable group box, which keeps the reset buttons
    // dead until the group is ticked.
    m_ui.groupBox_factoryReset->setCheckable(true);
    m_ui.pushButton_trellResetFull->setToolTip(QStringLiteral("Perform reset of trell."));
    m_ui.pushButton_trellResetSurf->setToolTip(
        QStringLiteral("Perform reset of surface signal information."));
    // Connected to clicked, not toggled, so that setChecked calls from code do not bring up the
    // question.
    connect(m_ui.groupBox_factoryReset, &QGroupBox::clicked, this,
            &tcFactoryResetEditor::slot_groupFactoryReset);
    connect(m_ui.pushButton_trellResetFull, &QPushButton::clicked, this,
            &tcFactoryResetEditor::slot_trellReset);
    connect(m_ui.pushButton_trellResetSurf, &QPushButton::clicked, this,
            &tcFactoryResetEditor::slot_trellReset);
}

void tcFactoryResetEditor::Update(const tcSquare& square)
{
    const tcTrellInfo& info = square.TrellInfo();
    const bool advanced = m_context.prefs != nullptr && m_context.prefs->m_advancedControls;
    // Hidden first, so the early return leaves it hidden whatever the previous unit showed.
    m_ui.groupBox_factoryReset->hide();
    if (!advanced || !info.IsSwAtLeast_3_7_800())
        return;
    m_ui.groupBox_factoryReset->setChecked(false);
    m_ui.groupBox_factoryReset->show();
    m_ui.pushButton_trellResetSurf->setVisible(info.IsSwAtLeast_3_7_800WithFlag2());
}

void tcFactoryResetEditor::slot_groupFactoryReset()
{
    if (!m_ui.groupBox_factoryReset->isChecked())
        return;
    if (Asker().Box(tcAsker::teBox::Question, m_ui.groupBox_factoryReset,
                    QStringLiteral("Trell Factory Reset"),
                    QStringLiteral("Are you sure you want to enable the Factory Reset options?"),
                    QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton) == QMessageBox::No)
        m_ui.groupBox_factoryReset->setChecked(false);
}

void tcFactoryResetEditor::slot_trellReset()
{
    // Looked up at the click, since the current unit can have changed since the last Update.
    const tcSquare* square = m_context.units.GetSquare(m_context.units.CurrentSquareId());
    if (square == nullptr)
        return;
    int type = kLocatorCancel;
    if (sender() == m_ui.pushButton_trellResetFull)
        type = kLocatorFactoryReset;
    else if (sender() == m_ui.pushButton_trellResetSurf)
        type = kLocatorSurfaceReset;
    else
        return;
    m_operations.start_locator_operation(type, square->State().macText, square->GetName());
}
