/*
 * Drives two radio buttons that choose between AES67 1 ms support and the utility mixers. Update
 * shows or hides their group, and a click runs slot_radioButton_support, which asks the operator
 * and then either emits the change or calls ShowSupport to put the buttons back. The buttons have
 * already moved when the slot runs, so each path that gives up must restore them. The unit's state
 * is not kept here but read from its tcSquare.
 */
#include "gui/pages/device/tcTrellSupportEditor.h"

#include "common/core/tcTrellInfo.h"
#include "gui/appbase/tcAppGlobalBase.h"
#include "gui/comm/tcHubReader.h"
#include "gui/comm/tcSquare.h"
#include "gui/db/SignalLabels.h"
#include "gui/db/tcDbController.h"
#include "gui/widgets/tcAsker.h"

#include "ui_tcSqNetInfoDlg.h"

namespace {

// The two sub-groups of translated destinations; each must have room on the other units.
constexpr uint32_t kTranslatedSubGroups[] = {1, 0};
// A source id's owning unit sits above this many bits.
constexpr int kUnitShift = 22;

} // namespace

// The ui is held by reference, so it must outlive this object.
tcTrellSupportEditor::tcTrellSupportEditor(Ui::tcSqNetInfoDlgClass& ui,
                                           const tcPageContext& context, QObject* parent)
    : QObject(parent), m_ui(ui), m_context(context)
{
    // Qt emits clicked for a user's click but not for setChecked, so ShowSupport can move the
    // buttons without starting the questions again.
    connect(m_ui.radioButton_supportAES67, &QRadioButton::clicked, this,
            &tcTrellSupportEditor::slot_radioButton_support);
    connect(m_ui.radioButton_supportUMix, &QRadioButton::clicked, this,
            &tcTrellSupportEditor::slot_radioButton_support);
}

void tcTrellSupportEditor::Update(const tcSquare& square)
{
    const bool capable = square.TrellInfo().IsCapableV367();
    m_ui.groupBox_aes67Translator->setVisible(capable);
    if (capable)
        ShowSupport(square);
}

void tcTrellSupportEditor::ShowSupport(const tcSquare& square)
{
    // Any value but 0 counts as support turned on.
    if (square.GetAes67OneMsSupport() != 0)
        m_ui.radioButton_supportAES67->setChecked(true);
    else
        m_ui.radioButton_supportUMix->setChecked(true);
}

// Every answer other than No counts as consent.
bool tcTrellSupportEditor::Ask(const QString& text) const
{
    return Asker().Box(tcAsker::teBox::Question, m_ui.groupBox_aes67Translator,
                       m_ui.groupBox_aes67Translator->title(), text,
                       QMessageBox::Yes | QMessageBox::No,
                       QMessageBox::NoButton) != QMessageBox::No;
}

void tcTrellSupportEditor::Tell(const QString& text) const
{
    static_cast<void>(Asker().Box(tcAsker::teBox::Information, m_ui.groupBox_aes67Translator,
                                  m_ui.groupBox_aes67Translator->title(), text));
}

void tcTrellSupportEditor::slot_radioButton_support()
{
    const int unit = m_context.units.CurrentSquareId();
    const tcSquare* square = m_context.units.GetSquare(unit);
    if (square == nullptr)
        return;
    // This reads the state the operator wants, since the click has already checked the button; the
    // unit's own state is still the one in the square.
    if (m_ui.radioButton_supportAES67->isChecked()) {
        if (!Ask(QStringLiteral("Turning on AES67 1ms Support will disable the utility mixers in "
                                "order to support streams with 1ms packets.") +
                 QStringLiteral("  Any connections to the utility mixer will be broken.\n\nAre "
                                "you sure?"))) {
            ShowSupport(*square);
            return;
        }
        emit sig_send_tranlationInfo(unit, true);
        return;
    }
    if (!MayTurnOff(unit)) {
        ShowSupport(*square);
        return;
    }
    Tell(QStringLiteral("Utility Mixer Support is now available.\n") +
         QStringLiteral(
             "Individual Utility Mixers still need to be enabled on the Utility Mixer Page."));
    emit sig_send_tranlationInfo(unit, false);
}

// With no sources in use only the last question is asked. Otherwise the room check comes first,
// then the question about reallocation, then the last one, and a refusal at any step ends it.
bool tcTrellSupportEditor::MayTurnOff(int unit)
{
    const std::vector<uint32_t> sources = m_context.db.GetTransDstSrcIds(uint32_t(unit));
    if (!sources.empty()) {
        bool room = true;
        for (uint32_t group : kTranslatedSubGroups) {
            // Each sub-group must fit by itself, and an exact fit is enough. With 3 used and 4
            // available in one but 2 used and 1 available in the other, room is false although the
            // totals are 5 and 5.
            room = room && m_context.db.GetTranslatedDstSigNumUsed(group, uint32_t(unit)) <=
                               m_context.db.GetTranslatedDstSigNumAvailable(group, uint32_t(unit));
        }
        // Built before the room check because the refusal and the reallocation question both show
        // it.
        const QString listed =
            QStringLiteral("Source signals using AES67 resources on this Trell:\n") +
            SourceLines(sources);
        if (!room) {
            Tell(QStringLiteral("There are AES67 resources still in use on this Trell.\n") +
                 QStringLiteral("AES67 1ms Support cannot be turned off at this time.\n\n") +
                 listed);
            return false;
        }
        if (!Ask(QStringLiteral("There are AES67 resources in use on this Trell.\n") +
                 QStringLiteral("Turning off AES67 1ms Support will cause a reallocation of "
                                "AES67 resources.\n\n") +
                 listed + QStringLiteral("\nAre you sure?\n")))
            return false;
    }
    return Ask(QStringLiteral("Turning off AES67 1ms Support will enable the utility mixers.\n") +
               QStringLiteral("Support for AES67 1ms streams will no longer be available.\n\nAre "
                              "you sure?"));
}

QString tcTrellSupportEditor::SourceLines(const std::vector<uint32_t>& sources) const
{
    QString lines;
    for (uint32_t source : sources) {
        // The shift drops the low 22 bits and leaves the unit number: 0x00C00005 >> 22 is 3. The
        // label is looked up with the whole id. At most 10 bits remain after the shift, so the
        // cast to int cannot turn negative.
        lines += QStringLiteral("  %1: %2\n")
                     .arg(m_context.units.GetSquareName(int(source >> kUnitShift)),
                          SigLabelById(m_context.app, m_context.db, true, source));
    }
    return lines;
}
