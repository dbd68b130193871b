/*
 * Drives a dialog that adds or edits one AES67 signal, working directly on the caller's record.
 * The constructor settles a number, fills the fields, inserts the LIO and stream pages and only
 * then connects the slots. Number steps and width clicks write to the record at once; the stream
 * page's list is copied in when the first tab is shown again. Finish checks the input, composes
 * the final id, stores the user text under it and accepts. m_cap is derived from the record, so
 * the width and tab slots rebuild it.
 */
#include "gui/aes67/tcAES67SigWizard.h"

#include "common/core/SignalId.h"
#include "gui/appbase/LogCategories.h"
#include "gui/appbase/PacketTimeText.h"
#include "gui/appbase/tcAppGlobalBase.h"
#include "gui/db/tcDbController.h"
#include "gui/db/tcDbListener.h"
#include "gui/signals/SignalWizardRules.h"
#include "gui/widgets/SignalWizardRefusals.h"
#include "gui/widgets/tcAES67StreamDlg.h"
#include "gui/widgets/tcAsker.h"
#include "gui/widgets/tcLioAssignTable.h"
#include "gui/widgets/tcSigWizLIO.h"

#include "ui_tcAES67SigWizard.h"

#include <QApplication>
#include <QMetaObject>
#include <QSignalBlocker>
#include <QTextCursor>

#include <algorithm>

namespace {

constexpr int kSourceDirection = 1;
constexpr uint32_t kOffsetMask = 0x1FF;
constexpr uint32_t kDeviceMask = 0x7F;
// The unit id sits from bit 22 upward: 5 << 22 is 20971520, and shifting that right by 22 gives 5
// again.
constexpr int kUnitShift = 22;
constexpr int kMinOffset = 1;
constexpr int kMaxOffset = 509;
constexpr uint8_t kStereo = 2;
constexpr uint8_t kSurround = 8;
constexpr int kTypePage = 0;
constexpr int kLioPageIndex = 1;
constexpr int kStreamPageIndex = 3;
// Samples per packet of a 0.25 ms stream, the only packet time a surround signal may use.
constexpr uint16_t kQuarterMs = 12;

// The direction must match the record's real type: the casts are unchecked, and a mismatch is
// undefined behaviour.
tcSigCapGui MakeSigCap(int direction, const tcSignal& record)
{
    if (direction == kSourceDirection)
        return tcSigCapGui(static_cast<const tcSrcSignal&>(record));
    return tcSigCapGui(static_cast<const tcDstSignal&>(record));
}

std::vector<tcSrcStream> RecordStreams(const tcSignal& record)
{
    if (const auto* source = dynamic_cast<const tcSrcSignal*>(&record))
        return source->GetStreams();
    return static_cast<const tcDstSignal&>(record).streams;
}

} // namespace

// An edit takes the unit from the record's id and ignores hostTrellId; only Add uses the argument.
// The record is held by reference, so it must outlive the dialog.
tcAES67SigWizard::tcAES67SigWizard(int direction, tcSignal& record, bool add, int hostTrellId,
                                   const tcIddK7Gui::tcAES67Info& device, QWidget* parent,
                                   const tcPageContext* context)
    : QDialog(parent), m_ui(std::make_unique<Ui::tcAES67SigWizardClass>()),
      m_context(context != nullptr ? std::optional<tcPageContext>(*context) : std::nullopt),
      m_direction(direction), m_add(add),
      m_hostTrellId(add ? hostTrellId : static_cast<int>(record.id >> kUnitShift)),
      m_device(device), m_record(record), m_cap(MakeSigCap(direction, record))
{
    m_ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowIcon(QApplication::windowIcon());
    if (!m_context) {
        qCWarning(lcApp, "AES67 Signal Wizard: no units and no database to check the signal "
                         "against; it is left as it was");
        // Queued, because a reject() inside the constructor would come before the caller has
        // started the dialog and would not close it. The pages do not exist on this path.
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
        return;
    }
    setWindowTitle(QString::fromStdString(m_device.name) + QStringLiteral(" - ") +
                   (IsSource() ? QStringLiteral("Source") : QStringLiteral("Destination")) +
                   QStringLiteral(" AES67 Signal Wizard - ") +
                   (m_add ? QStringLiteral("Add") : QStringLiteral("Edit")) +
                   QStringLiteral(" Signal"));
    m_ui->tabWidget_signal->setDocumentMode(true);
    UpdateAes67SupportBox();
    // May change the record's number, so it runs before the pages are built and the user text is
    // looked up by id.
    SetUpOffset();

    m_ui->lineEdit_name->setText(QString::fromStdString(m_record.GetName()));
    m_ui->lineEdit_location->setText(QString::fromStdString(m_record.GetLocation()));
    if (m_record.width == kSurround)
        m_ui->radioButton_51Surround->setChecked(true);
    else
        m_ui->radioButton_stereo->setChecked(true);

    InsertPages();
    SetUpMode();

    // The slots are connected after the fields are filled; otherwise setting the spin box could
    // run slot_spinId() and replace an edited signal's name with a generated one.
    connect(m_ui->spinBox_ID, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &tcAES67SigWizard::slot_spinId);
    connect(m_ui->pushButton_finish, &QPushButton::clicked, this,
            &tcAES67SigWizard::slot_pushButton_finish);
    connect(m_ui->lineEdit_name, &QLineEdit::textChanged, this,
            &tcAES67SigWizard::slot_lineEdit_Name_textChanged);
    connect(m_ui->checkBox_aes67Support, &QCheckBox::clicked, this,
            &tcAES67SigWizard::slot_checkAes67SupportClick);
    connect(m_ui->radioButton_51Surround, &QRadioButton::clicked, this,
            &tcAES67SigWizard::slot_radioWidthClick);
    connect(m_ui->radioButton_stereo, &QRadioButton::clicked, this,
            &tcAES67SigWizard::slot_radioWidthClick);
    connect(m_ui->tabWidget_signal, &QTabWidget::currentChanged, this,
            &tcAES67SigWizard::slot_currentTabChanged);
    m_ui->tabWidget_signal->setCurrentIndex(kTypePage);
    m_ui->lineEdit_name->setFocus();
}

tcAES67SigWizard::~tcAES67SigWizard() = default;

bool tcAES67SigWizard::IsSource() const
{
    return m_direction == kSourceDirection;
}

void tcAES67SigWizard::SetUpOffset()
{
    QSpinBox* offset = m_ui->spinBox_ID;
    if (m_add)
        TakeFreeOffsetInRange();
    offset->setValue(static_cast<int>(m_record.id & kOffsetMask));
    // Starting point for the first step, and the number slot_spinId() goes back to when no free
    // one is found.
    m_prevOffset = offset->value();
    offset->setMinimum(kMinOffset);
    offset->setMaximum(kMaxOffset);
    // Typing 123 then reports one change at the end, instead of searching for a free number at 1,
    // 12 and 123.
    offset->setKeyboardTracking(false);
    offset->setWrapping(false);
}

void tcAES67SigWizard::TakeFreeOffsetInRange()
{
    // A number already within 1 to 509 is kept without asking the database. Otherwise, for example
    // with 0 handed in and 1 and 2 taken, 3 is used.
    const auto handedIn = static_cast<int>(m_record.id & kOffsetMask);
    if (handedIn >= kMinOffset && handedIn <= kMaxOffset)
        return;
    const int offset = LowestFreeNumber([this](int number) { return IsOffsetTaken(number); },
                                        kMinOffset, kMaxOffset);
    if (offset < 0) {
        // The record keeps its out-of-range number; the dialog still opens, and Finish refuses on
        // this flag.
        m_noFreeOffset = true;
        m_ui->spinBox_ID->setEnabled(false);
        return;
    }
    m_record.id = (m_record.id & ~kOffsetMask) | static_cast<uint32_t>(offset);
}

bool tcAES67SigWizard::IsOffsetTaken(int offset) const
{
    // Only the number is swapped. The other bits come from the record, so an Add record must
    // arrive with its unit, device kind and set already in the id.
    return Db().IsSquareSignal(static_cast<uint32_t>(m_direction),
                               static_cast<uint32_t>(m_hostTrellId),
                               (m_record.id & ~kOffsetMask) | static_cast<uint32_t>(offset));
}

void tcAES67SigWizard::InsertPages()
{
    // The LIO page is given the addresses of the record and m_cap, so both must stay in place
    // while it lives.
    m_ui->tabWidget_signal->insertTab(
        kLioPageIndex, new tcSigWizLIO(m_direction, &m_record, &m_cap, *m_context, this),
        QStringLiteral("LIO Info"));
    m_ui->tabWidget_signal->setTabEnabled(
        kLioPageIndex, tcLioAssignTable::LioPageEnabled(m_context->units, m_cap));

    m_ui->lineEdit_userInfo->clear();
    m_ui->lineEdit_userInfo->moveCursor(QTextCursor::Start);
    // Read once under the current id. Stepping the number later does not reload it; Finish stores
    // the text under the final id.
    m_ui->lineEdit_userInfo->setPlainText(StoredUserInfo());

    m_streamPage =
        new tcAES67StreamDlg(m_direction, m_record, RecordStreams(m_record), *m_context, this);
    m_ui->tabWidget_signal->insertTab(kStreamPageIndex, m_streamPage,
                                      QStringLiteral("Stream Info"));
}

void tcAES67SigWizard::SetUpMode()
{
    if (m_add) {
        m_ui->label_status->setText(QStringLiteral("Create a signal"));
        GenerateName();
        m_ui->label_sigName->setText(m_ui->lineEdit_name->text());
        return;
    }
    if ((m_record.id & kOffsetMask) == 0) {
        // An existing signal may have number 0, below the normal minimum. The minimum has to drop
        // first, or setValue(0) would be clamped to 1.
        m_ui->spinBox_ID->setMinimum(0);
        m_ui->spinBox_ID->setValue(0);
    }
    m_ui->spinBox_ID->setEnabled(false);
    const bool connected =
        Db().GetConnectedSignal(static_cast<uint32_t>(m_direction), m_record.id) != -1;
    if (connected) {
        // A connected signal keeps what its peer relies on: only name and location may change.
        m_ui->label_status->setText(QStringLiteral("Signal is connected"));
        m_ui->groupBox_type->setEnabled(false);
        m_streamPage->setEnabled(false);
        m_ui->tab_info->setEnabled(false);
        m_ui->checkBox_aes67Support->setEnabled(false);
    } else {
        m_ui->label_status->setText(QStringLiteral("Signal is not connected"));
    }
    m_ui->label_sigName->setText(m_ui->lineEdit_name->text());
}

void tcAES67SigWizard::RebuildSigCap()
{
    // Assigns into the existing object, so the pointer handed to the LIO page stays valid.
    m_cap = MakeSigCap(m_direction, m_record);
}

void tcAES67SigWizard::UpdateAes67SupportBox()
{
    RebuildSigCap();
    m_ui->checkBox_aes67Support->hide();
    m_ui->checkBox_aes67Support->setText(QStringLiteral("AES67 1/4ms Support"));
    // The cast below is unchecked, so it relies on this test passing for sources only.
    if (!m_cap.IsSwAtLeast_3_6_700Src())
        return;
    const auto& source = static_cast<const tcSrcSignal&>(m_record);
    m_ui->checkBox_aes67Support->setVisible(source.GetStream(0).samples != kQuarterMs);
    // setChecked() does not emit clicked(), so the click slot and its translator check do not run
    // here.
    m_ui->checkBox_aes67Support->setChecked(source.translatorLatency);
}

void tcAES67SigWizard::GenerateName()
{
    // Unit 12, device 3, source number 7 gives A12-3S07; number 123 gives A12-3S123, as two digits
    // is a minimum width.
    const QString name = QStringLiteral("A%1-%2%3%4")
                             .arg(m_hostTrellId)
                             .arg(m_device.deviceNumber)
                             .arg(IsSource() ? QLatin1Char('S') : QLatin1Char('D'))
                             .arg(m_record.id & kOffsetMask, 2, 10, QLatin1Char('0'));
    m_record.SetName(name.toStdString());
    m_ui->lineEdit_name->setText(QString::fromStdString(m_record.GetName()));
}

void tcAES67SigWizard::slot_spinId(int value)
{
    QSpinBox* offset = m_ui->spinBox_ID;
    // Keeps the setValue() calls below from entering this slot again.
    const QSignalBlocker blocker(offset);
    const uint32_t base = m_record.id & ~kOffsetMask;
    value = StepToFreeNumber([this](int number) { return IsOffsetTaken(number); }, value,
                             m_prevOffset, offset->minimum(), offset->maximum());
    // No free number was found: the previous one is shown again, and the id and name stay
    // unchanged.
    if (value < 0) {
        offset->setValue(m_prevOffset);
        qDebug("Offset=%d PrevOff=%d", offset->value(), m_prevOffset);
        return;
    }
    offset->setValue(value);
    m_prevOffset = value;
    m_record.id = base | static_cast<uint32_t>(value);
    GenerateName();
    qDebug("Offset=%d PrevOff=%d", offset->value(), m_prevOffset);
}

void tcAES67SigWizard::slot_lineEdit_Name_textChanged(const QString& text)
{
    // The typed name reaches the record only in Finish, once it has passed IsSignalText().
    m_ui->label_sigName->setText(text);
}

void tcAES67SigWizard::slot_radioWidthClick()
{
    m_record.width = m_ui->radioButton_51Surround->isChecked() ? kSurround : kStereo;
    UpdateAes67SupportBox();
}

void tcAES67SigWizard::slot_currentTabChanged(int index)
{
    // The stream page keeps its own list. It is copied before the support box is updated, since
    // that reads the record's first stream.
    if (index == kTypePage)
        TakeStreams();
    UpdateAes67SupportBox();
}

void tcAES67SigWizard::slot_checkAes67SupportClick()
{
    auto* source = dynamic_cast<tcSrcSignal*>(&m_record);
    if (source == nullptr)
        return;
    if (!m_ui->checkBox_aes67Support->isChecked()) {
        source->translatorLatency = false;
        return;
    }
    // Devices' 5 ms streams have no translator: always refused.
    const tcLatencyNeed need = LatencyNeed(Db(), m_streamPage->GetStreams().front().samples, false);
    // Any non-zero count grants the support. The packet time asked for is that of the page's first
    // stream, which the record may not have yet.
    if (need.freeTranslators != 0) {
        source->translatorLatency = true;
        return;
    }
    RefuseLatencySupport(this, m_context->units, need.wantedSamples);
    m_ui->checkBox_aes67Support->setChecked(false);
}

void tcAES67SigWizard::slot_pushButton_finish()
{
    // Each refusal in this method returns before the id, name, location and width are written
    // below.
    for (QLineEdit* field : {m_ui->lineEdit_name, m_ui->lineEdit_location}) {
        if (!IsSignalText(field->text())) {
            m_ui->tabWidget_signal->setCurrentIndex(kTypePage);
            field->setFocus();
            return;
        }
    }
    const bool surround = m_ui->radioButton_51Surround->isChecked();
    if (surround) {
        const std::vector<tcSrcStream> streams = m_streamPage->GetStreams();
        const auto quarterMs = [](const tcSrcStream& stream) {
            return stream.samples == kQuarterMs;
        };
        // A source is judged by its first stream alone, a destination by all: streams of 12 and 48
        // samples refuse a destination, while a source with 12 first passes.
        const bool fits = IsSource() ? quarterMs(streams.front())
                                     : std::all_of(streams.begin(), streams.end(), quarterMs);
        if (!fits) {
            static_cast<void>(
                Asker().Box(tcAsker::teBox::Critical, this, QStringLiteral("Error"),
                            QStringLiteral("Stream Packet Type for Surround signals must be %1.")
                                .arg(PacketTimeText(kQuarterMs)),
                            QMessageBox::Ok));
            return;
        }
    }

    if (m_add && m_noFreeOffset) {
        RefuseNoFreeNumber(this, QStringLiteral("AES67 Signal Wizard"));
        return;
    }

    // An edited signal keeps its own number and set, also when its device is no longer listed.
    const uint32_t offset =
        m_add ? static_cast<uint32_t>(m_ui->spinBox_ID->value()) : m_record.id & kOffsetMask;
    // Only seven bits of the device number fit: 130 becomes 130 & 127 = 2.
    const uint32_t set = m_add ? (m_device.deviceNumber & kDeviceMask) : SigIdSet(m_record.id);
    m_record.id = MakeSigId(static_cast<uint32_t>(m_hostTrellId), kSigDevAes67, set, offset);
    m_record.SetName(m_ui->lineEdit_name->text().toStdString());
    m_record.SetLocation(m_ui->lineEdit_location->text().toStdString());
    m_record.width = surround ? kSurround : kStereo;
    // Stored by id, so it must follow the MakeSigId() assignment.
    StoreUserInfo(m_ui->lineEdit_userInfo->toPlainText());
    TakeStreams();
    accept();
}

void tcAES67SigWizard::TakeStreams()
{
    const std::vector<tcSrcStream> streams = m_streamPage->GetStreams();
    if (auto* source = dynamic_cast<tcSrcSignal*>(&m_record))
        source->SetStreams(streams);
    else
        static_cast<tcDstSignal&>(m_record).streams = streams;
}

QString tcAES67SigWizard::StoredUserInfo() const
{
    const tcDbListener* store = Db().XpNotifier().Listener();
    if (store == nullptr)
        return {};
    return IsSource() ? store->GetSrcUserInfo(m_record.id) : store->GetDstUserInfo(m_record.id);
}

void tcAES67SigWizard::StoreUserInfo(const QString& text) const
{
    tcDbListener* store = Db().XpNotifier().Listener();
    // Without a listener the text is dropped and Finish still succeeds.
    if (store == nullptr)
        return;
    if (IsSource())
        store->SetSrcUserInfo(m_record.id, text);
    else
        store->SetDstUserInfo(m_record.id, text);
}
