/*
 * Edits two preference values and a slave mode held in the current unit's Net Info record. Update
 * loads the record into the widgets, and the slots then keep each group's check box, Default box,
 * level buttons and spin box consistent. Edits end in UpdateMasterButtons, which compares the
 * widgets with the stored record instead of keeping a changed flag. Apply gathers both groups
 * through Choice, emits the changed record and loads the page again; Cancel just loads it again. A
 * value of 0 stands for a preference that is switched off.
 */
#include "gui/pages/device/tcMasterPrefEditor.h"

#include "common/core/tcTrellInfo.h"
#include "gui/comm/tcHubReader.h"
#include "gui/comm/tcSquare.h"

#include "ui_tcSqNetInfoDlg.h"

namespace {

// A unit with this bit of the second flag word is never route master.
constexpr uint32_t kNoRouteMasterBit = 1u << 3;
// Bit of the first flag word: the unit can be clock master.
constexpr uint32_t kClockMasterBit = 1u << 12;
// Bit of the second flag word: the unit has a slave mode.
constexpr uint32_t kSlaveModeBit = 1u << 0;
// Units of this type get no slave mode even when they set kSlaveModeBit.
constexpr uint32_t kTypeWithoutSlaveMode = 21;
// The preference a unit reports when it has none of its own.
constexpr uint8_t kNoPreference = 255;

// The preference levels the High, Med and Low buttons set, in that order.
constexpr std::array<int, 3> kLevels = {90, 80, 40};
// Paired by index with kLevels and with the button arrays built in the constructor, so the three
// must keep one order.
const char* const kLevelTexts[] = {"High (%1)", "Med (%1)", "Low (%1)"};
// The dynamic property that carries a button's level from Connect to LevelClicked.
const char* const kPrefValProperty = "PrefVal";

bool RouteMasterShown(const tcTrellInfo& info)
{
    return info.unitType != kTrellTypeStreams && (info.featureFlags2 & kNoRouteMasterBit) == 0;
}

// The slave mode and the clock master preference came with software 3.1.
bool ClockMasterShown(const tcTrellInfo& info)
{
    return (info.featureFlags & kClockMasterBit) != 0 && info.IsVersionAtLeast(3, 1, 0);
}

bool SlaveModeShown(const tcTrellInfo& info)
{
    return info.IsVersionAtLeast(3, 1, 0) && (info.featureFlags2 & kSlaveModeBit) != 0 &&
           info.unitType != kTypeWithoutSlaveMode;
}

} // namespace

tcMasterPrefEditor::tcMasterPrefEditor(Ui::tcSqNetInfoDlgClass& ui, const tcPageContext& context,
                                       QObject* parent)
    : QObject(parent), m_ui(ui),
      m_context(context), m_route{*ui.groupBox_routeMasterPref,
                                  *ui.spinBox_rmValue,
                                  {ui.pushButton_rmHigh, ui.pushButton_rmMed, ui.pushButton_rmLow},
                                  *ui.checkBox_rmDefault},
      m_clock{*ui.groupBox_clockMasterPref,
              *ui.spinBox_clkMstValue,
              {ui.pushButton_clkMstHigh, ui.pushButton_clkMstMed, ui.pushButton_clkMstLow},
              *ui.checkBox_clkMstDefault}
{
    // Both groups are members, so the references that Connect captures live as long as the editor.
    Connect(m_route);
    Connect(m_clock);
    // clicked reports the operator's clicks and not setChecked, so Load and ShowSlave can set the
    // box without running Clicked, which would replace the value.
    connect(&m_route.group, &QGroupBox::clicked, this,
            &tcMasterPrefEditor::slot_groupBox_route_clicked);
    connect(&m_clock.group, &QGroupBox::clicked, this,
            &tcMasterPrefEditor::slot_groupBox_clock_clicked);
    for (QPushButton* level : m_route.levels)
        connect(level, &QPushButton::clicked, this,
                &tcMasterPrefEditor::slot_pushButton_rm_clicked);
    for (QPushButton* level : m_clock.levels)
        connect(level, &QPushButton::clicked, this,
                &tcMasterPrefEditor::slot_pushButton_cm_clicked);
    connect(&m_route.useDefault, &QCheckBox::toggled, this,
            &tcMasterPrefEditor::slot_checkBox_rmDefault_toggled);
    connect(&m_clock.useDefault, &QCheckBox::toggled, this,
            &tcMasterPrefEditor::slot_checkBox_cmDefault_toggled);
    connect(ui.checkBox_slaveMode, &QCheckBox::toggled, this,
            &tcMasterPrefEditor::slot_checkBox_slave_toggled);
    connect(ui.pushButton_masterApply, &QPushButton::clicked, this,
            &tcMasterPrefEditor::slot_pushButton_masterApply_clicked);
    connect(ui.pushButton_masterCancel, &QPushButton::clicked, this,
            &tcMasterPrefEditor::slot_pushButton_masterCancel_clicked);
}

void tcMasterPrefEditor::Connect(tcPrefGroup& group)
{
    for (size_t k = 0; k < kLevels.size(); ++k) {
        group.levels[k]->setText(tr(kLevelTexts[k]).arg(kLevels[k]));
        group.levels[k]->setProperty(kPrefValProperty, kLevels[k]);
    }
    connect(&group.value, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &tcMasterPrefEditor::slot_spinBox_masterValue_changed);
    // A checkable group box enables all its children again when checked, Default or not.
    connect(&group.group, &QGroupBox::toggled, this, [&group] { group.ShowEnabled(); });
}

// Loads the unit's record into the widgets. Setting them fires their change slots, which may
// enable Apply and Cancel on the way, so both are disabled at the very end.
void tcMasterPrefEditor::Update(const tcSquare& square)
{
    const tcIddK7Gui::tcNetInfo& record = square.State().netInfo;
    const tcTrellInfo& info = square.TrellInfo();
    // The defaults must be in place before Load, which compares the stored value with them and
    // shows them.
    m_route.unitDefault = record.element199;
    m_clock.unitDefault = record.element243;
    m_route.Load(RouteMasterShown(info), record.element198);
    m_clock.Load(ClockMasterShown(info), record.element242);

    // Set without its toggled consequences, which would overwrite the values just loaded; a hidden
    // box is never left checked by an earlier unit.
    const bool slaveShown = SlaveModeShown(info);
    const bool slave = slaveShown && record.element245 == 1;
    m_ui.checkBox_slaveMode->setVisible(slaveShown);
    {
        const QSignalBlocker blocker(m_ui.checkBox_slaveMode);
        m_ui.checkBox_slaveMode->setChecked(slave);
    }
    // Not called with false: that would tick Default in both groups and replace the values that
    // Load has just shown.
    if (slave)
        ShowSlave(true);

    m_ui.groupBox_masterPref->setVisible(
        m_context.AdvancedControls() &&
        (RouteMasterShown(info) || (info.featureFlags & kClockMasterBit) != 0));
    m_ui.pushButton_masterApply->setEnabled(false);
    m_ui.pushButton_masterCancel->setEnabled(false);
}

// Compares live values, so an edit taken back disables the buttons again: with 90 stored, choosing
// 80 enables them and returning to 90 disables them.
void tcMasterPrefEditor::UpdateMasterButtons()
{
    const tcSquare* square = m_context.units.GetCurrentSquare();
    if (square == nullptr)
        return;
    const tcIddK7Gui::tcNetInfo& record = square->State().netInfo;
    // Hidden controls hold nothing of this unit.
    const auto differs = [](const tcPrefGroup& group, uint8_t stored) {
        // isHidden tells whether the group itself was hidden. isVisible would also be false while
        // the whole page is not on screen.
        return !group.group.isHidden() && group.value.value() != stored;
    };
    const bool changed = differs(m_route, record.element198) ||
                         differs(m_clock, record.element242) ||
                         (!m_ui.checkBox_slaveMode->isHidden() &&
                          m_ui.checkBox_slaveMode->isChecked() != (record.element245 == 1));
    m_ui.pushButton_masterApply->setEnabled(changed);
    m_ui.pushButton_masterCancel->setEnabled(changed);
}

void tcMasterPrefEditor::slot_groupBox_route_clicked()
{
    m_route.Clicked();
    UpdateMasterButtons();
}

void tcMasterPrefEditor::slot_pushButton_rm_clicked()
{
    // No button update is needed here: a changed value reaches UpdateMasterButtons through the
    // spin box's valueChanged, and an unchanged one has nothing to report.
    m_route.LevelClicked(sender());
}

void tcMasterPrefEditor::slot_checkBox_rmDefault_toggled(bool checked)
{
    m_route.DefaultToggled(checked);
    UpdateMasterButtons();
}

void tcMasterPrefEditor::slot_groupBox_clock_clicked()
{
    m_clock.Clicked();
    UpdateMasterButtons();
}

void tcMasterPrefEditor::slot_pushButton_cm_clicked()
{
    m_clock.LevelClicked(sender());
}

void tcMasterPrefEditor::slot_checkBox_cmDefault_toggled(bool checked)
{
    m_clock.DefaultToggled(checked);
    UpdateMasterButtons();
}

void tcMasterPrefEditor::slot_spinBox_masterValue_changed(int value)
{
    static_cast<void>(value);
    UpdateMasterButtons();
}

void tcMasterPrefEditor::slot_checkBox_slave_toggled(bool checked)
{
    ShowSlave(checked);
    UpdateMasterButtons();
}

// Puts both groups into the state that the slave box implies. On: locked, unchecked and 0. Off:
// unlocked, checked and back on the unit's default, so values edited before slave mode was ticked
// do not return.
void tcMasterPrefEditor::ShowSlave(bool slave)
{
    for (tcPrefGroup* group : {&m_route, &m_clock}) {
        group->group.setEnabled(!slave);
        group->group.setChecked(!slave);
        group->useDefault.setChecked(!slave);
        // Set explicitly because the Default box's slot runs only when its state changes, and it
        // sets no value when unticked.
        group->value.setValue(slave ? 0 : group->unitDefault);
        group->ShowEnabled();
    }
}

bool tcMasterPrefEditor::SlaveChosen() const
{
    return !m_ui.checkBox_slaveMode->isHidden() && m_ui.checkBox_slaveMode->isChecked();
}

void tcMasterPrefEditor::slot_pushButton_masterApply_clicked()
{
    const tcSquare* square = m_context.units.GetCurrentSquare();
    if (square == nullptr)
        return;
    // The id is taken before the emit, and the square is looked up again afterwards, since the
    // receivers change what the proxy holds.
    const int unit = square->TrellId();
    emit sig_send_tcp_net_info(unit, WithMasterPref(square->State().netInfo, m_route.Choice(),
                                                    m_clock.Choice(), SlaveChosen()));
    // The sender stored the record in the proxy: the page now shows what the unit was sent.
    if (const tcSquare* sent = m_context.units.GetCurrentSquare())
        Update(*sent);
}

void tcMasterPrefEditor::slot_pushButton_masterCancel_clicked()
{
    if (const tcSquare* square = m_context.units.GetCurrentSquare())
        Update(*square);
}

// With 40 as the unit's default, a stored 255 ticks Default and shows 40, a stored 40 does the
// same, a stored 90 shows 90 with Default unticked, and a stored 0 unchecks the group.
void tcMasterPrefEditor::tcPrefGroup::Load(bool shown, uint8_t stored)
{
    group.setVisible(shown);
    if (shown) {
        group.setEnabled(true);
        if (stored == kNoPreference) {
            useDefault.setChecked(true);
        } else {
            value.setValue(stored);
            useDefault.setChecked(stored == unitDefault);
        }
        group.setChecked(stored != 0);
    } else {
        // Ticks Default so that no value of the unit shown before stays behind in the hidden
        // group.
        useDefault.setChecked(true);
    }
    // Default may have been checked before: its toggled slot then did not run for this unit.
    if (useDefault.isChecked())
        value.setValue(unitDefault);
    // Needed even when no box changed state, because the toggled handlers do not run then.
    ShowEnabled();
}

// Switching the group on offers the unit's default and switching it off sets 0. The Default box
// follows, so it is not left ticked in a group that is off.
void tcMasterPrefEditor::tcPrefGroup::Clicked()
{
    const bool on = group.isChecked();
    useDefault.setChecked(on);
    value.setValue(on ? unitDefault : 0);
    ShowEnabled();
}

void tcMasterPrefEditor::tcPrefGroup::LevelClicked(QObject* button)
{
    // sender() is null when the slot was called directly and not by a signal; nothing is set then.
    if (button != nullptr)
        value.setValue(button->property(kPrefValProperty).toInt());
}

void tcMasterPrefEditor::tcPrefGroup::DefaultToggled(bool checked)
{
    // Unticking keeps the value as the starting point for an edit and merely unlocks the widgets.
    if (checked)
        value.setValue(unitDefault);
    ShowEnabled();
}

void tcMasterPrefEditor::tcPrefGroup::ShowEnabled()
{
    const bool editable = group.isChecked() && !useDefault.isChecked();
    value.setEnabled(editable);
    for (QPushButton* level : levels)
        level->setEnabled(editable);
}

// Reports the group as shown, on, default and value, in that order, for WithMasterPref to work
// into the record.
tcMasterPrefChoice tcMasterPrefEditor::tcPrefGroup::Choice() const
{
    return {!group.isHidden(), group.isChecked(), useDefault.isChecked(), value.value()};
}
