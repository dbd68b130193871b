/*
 * Edits a comparison and a version number held in the program's preferences, with one class
 * serving two checks. The check given to the constructor picks a form and a set of member pointers
 * into tcPrefManager; from then on the code is the same for both. Fill reads the preferences
 * through these pointers, edits only enable the buttons, and Apply writes the values back before
 * it emits its signal.
 */
#include "gui/settings/tcSysVersionCheckSection.h"

#include "gui/widgets/tcPrefManager.h"

#include "ui_tcSysPcDrvVersionCheckSection.h"
#include "ui_tcSysVersionCheckSection.h"

// context.prefs is dereferenced here, so it must not be null, and the preferences must outlive the
// section, which keeps a reference to them.
tcSysVersionCheckSection::tcSysVersionCheckSection(teCheck check, const tcPageContext& context,
                                                   QWidget* parent)
    : tcSysSettingsSection(context, parent), m_prefs(*context.prefs), m_checkPrefs(PrefsOf(check))
{
    SetupForm(check);

    using Section = tcSysVersionCheckSection;
    // Connected after SetupForm, which sets the widget pointers; before it they are null.
    connect(m_operation, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &Section::slot_comboBox_VerChk);
    for (QSpinBox* box : {m_major, m_minor, m_release})
        connect(box, qOverload<int>(&QSpinBox::valueChanged), this,
                &Section::slot_spinBox_valueChanged_VerChk);
}

tcSysVersionCheckSection::~tcSysVersionCheckSection() = default;

// The member pointers name a field and two functions without an object; they are applied to
// m_prefs with .* when a value is read or written.
tcSysVersionCheckSection::tcCheckPrefs tcSysVersionCheckSection::PrefsOf(teCheck check)
{
    if (check == teCheck::PcDriver)
        return {&tcPrefManager::m_pcDrvVersionCheckOp, &tcPrefManager::GetPCDrvVersionCheck,
                &tcPrefManager::SetPCDrvVersionCheck};
    return {&tcPrefManager::m_trellVersionCheckOp, &tcPrefManager::GetTrellVersionCheck,
            &tcPrefManager::SetTrellVersionCheck};
}

// The forms are built on the stack: they hold only pointers to widgets the section owns.
void tcSysVersionCheckSection::SetupForm(teCheck check)
{
    QAbstractButton* apply = nullptr;
    QAbstractButton* cancel = nullptr;
    if (check == teCheck::PcDriver) {
        Ui::tcSysPcDrvVersionCheckSectionClass form;
        form.setupUi(this);
        m_operation = form.comboBox_VerChkPC;
        m_major = form.spinBox_MajVerChkPC;
        m_minor = form.spinBox_MinVerChkPC;
        m_release = form.spinBox_RelVerChkPC;
        apply = form.pushButton_ApplyVerChkPC;
        cancel = form.pushButton_CancelVerChkPC;
    } else {
        Ui::tcSysVersionCheckSectionClass form;
        form.setupUi(this);
        m_operation = form.comboBox_VerChk;
        m_major = form.spinBox_MajVerChk;
        m_minor = form.spinBox_MinVerChk;
        m_release = form.spinBox_RelVerChk;
        apply = form.pushButton_ApplyVerChk;
        cancel = form.pushButton_CancelVerChk;
    }
    SetApplyCancel(apply, cancel);
    connect(apply, &QAbstractButton::clicked, this,
            &tcSysVersionCheckSection::slot_pushButton_ApplyVerChk);
    connect(cancel, &QAbstractButton::clicked, this,
            &tcSysVersionCheckSection::slot_pushButton_CancelVerChk);
}

void tcSysVersionCheckSection::Fill()
{
    const int operation = m_prefs.*m_checkPrefs.operation;
    // A code past the end of the list is not selected: with five entries, a stored 7 shows
    // kCheckOff.
    m_operation->setCurrentIndex(operation < m_operation->count() ? operation
                                                                  : tcPrefManager::kCheckOff);
    uint16_t major = 0;
    uint16_t minor = 0;
    uint16_t release = 0;
    (m_prefs.*m_checkPrefs.get)(major, minor, release);
    m_major->setValue(major);
    m_minor->setValue(minor);
    m_release->setValue(release);
    // Signals are not blocked in this fill, so the setters above may call MarkEdited; MarkFilled
    // must come last to disable the buttons again.
    MarkFilled();
}

void tcSysVersionCheckSection::slot_comboBox_VerChk(int)
{
    MarkEdited();
}

void tcSysVersionCheckSection::slot_spinBox_valueChanged_VerChk(int)
{
    MarkEdited();
}

void tcSysVersionCheckSection::slot_pushButton_ApplyVerChk()
{
    // The comparison and the version are both stored before the signal, so a directly connected
    // receiver already reads the new values.
    m_prefs.*m_checkPrefs.operation = static_cast<uint8_t>(m_operation->currentIndex());
    (m_prefs.*m_checkPrefs.set)(static_cast<int16_t>(m_major->value()),
                                static_cast<int16_t>(m_minor->value()),
                                static_cast<int16_t>(m_release->value()));
    // No answer from a unit is awaited, so the section counts as filled at once.
    MarkFilled();
    emit sig_trell_version_check();
}

void tcSysVersionCheckSection::slot_pushButton_CancelVerChk()
{
    Fill();
}
