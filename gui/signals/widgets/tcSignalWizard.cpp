/*
 * Runs the dialog that adds or edits one source or destination signal, working directly on the
 * caller's record, so the record can already differ from its first state before Finish accepts it.
 * The constructor builds the pages in a fixed order, because the number, width, tab indexes and
 * capabilities settled by early steps are read by later ones. A click on a width button writes the
 * record's width, and from that the capabilities, the wire rows and the dependent options are
 * renewed. Finish checks the texts, takes over streams and wires, tidies the LIO entries and only
 * then accepts, which also stores the user text.
 */
#include "gui/signals/widgets/tcSignalWizard.h"

#include "common/core/SignalId.h"
#include "common/core/TextHelpers.h"
#include "common/core/tcTrellInfo.h"
#include "gui/appbase/LogCategories.h"
#include "gui/appbase/tcAppGlobalBase.h"
#include "gui/comm/tcHubReader.h"
#include "gui/comm/tcSquare.h"
#include "gui/db/tcDbController.h"
#include "gui/db/tcDbListener.h"
#include "gui/signals/SignalWizardRules.h"
#include "gui/widgets/SignalWizardRefusals.h"
#include "gui/widgets/tcAES67StreamDlg.h"
#include "gui/widgets/tcAsker.h"
#include "gui/widgets/tcLioAssignTable.h"

#include "ui_tcSignalWizard.h"

#include <QApplication>
#include <QLineEdit>
#include <QMetaObject>
#include <QtDebug>

namespace {

// Compared with the direction given to the constructor; a different value is handled as a
// destination.
constexpr int kSource = 1;
// Units of this type name their sources as mono inputs.
constexpr uint32_t kMonoTrellType = 5;
// Units of this type carry destinations on their wires even without destination circuits.
constexpr uint32_t kWiredDestinationType = 8;
// Units of this type keep their audio widths when they report no circuits.
constexpr uint32_t kAudioWithoutCircuitsType = 10;
// Tested against featureFlags2 of the unit's info; the 5.1 button is offered only when this bit is
// set.
constexpr uint32_t kSurroundAllowed = 1u << 1;
// The 5.1 button stands for a record width of 8, not 6, so width checks must compare with this
// value.
constexpr int kSurroundWidth = 8;
// The set numbers below are compared with SigIdSet. This one counts only together with the device
// type kSigDevPcDriver.
constexpr uint32_t kPcDriverSet = 1;
constexpr uint32_t kMixerSet = 3;
// Packet sizes in samples of the AES67 streams.
constexpr uint16_t kQuarterMsSamples = 12;
// The names fit a rate of 48 samples per millisecond: 12 / 48 is a quarter of a millisecond and
// 240 / 48 is 5 ms.
constexpr uint16_t kOneMsSamples = 48;
constexpr uint16_t kFiveMsSamples = 240;
constexpr int kThresholdMin = -60;
constexpr int kThresholdMax = -10;
constexpr int kDurationMin = 1;
constexpr int kDurationMax = 45;
// A silence entry holds its threshold in hundredths of the spin box's unit: -60 in the box is
// -6000 in the entry, which fits its 16 bits.
constexpr int kHundredths = 100;
constexpr uint8_t kNoPayloadType = 255;
constexpr uint32_t kOwnReferenceClock = 1;

// Brings typed text into the form the record stores. Characters outside Latin-1 do not survive the
// conversion. The temporary byte array lives until the return expression is done, so the pointer
// stays valid for the call.
std::string Bounded(const QString& text)
{
    return CopyBounded(text.toLatin1().constData());
}

} // namespace

// The record is edited in place and must outlive the dialog, while the context is copied. m_alias
// is set only when aliasBase names another signal: 0 means no alias relation, and a base that
// names itself is not treated as an alias.
tcSignalWizard::tcSignalWizard(int direction, tcSignal* record, bool add, QWidget* parent,
                               const tcPageContext* context)
    : QDialog(parent), m_ui(std::make_unique<Ui::tcSignalWizardClass>()),
      m_context(context != nullptr ? std::optional<tcPageContext>(*context) : std::nullopt),
      m_direction(direction), m_record(record),
      m_source(direction == kSource ? dynamic_cast<tcSrcSignal*>(record) : nullptr),
      m_destination(direction == kSource ? nullptr : dynamic_cast<tcDstSignal*>(record)),
      m_add(add), m_unit(SigIdUnit(record->id)),
      m_alias(record->aliasBase != 0 && record->aliasBase != record->id),
      m_capabilities(direction == kSource, record->id, record->width, record->channels[0].card,
                     record->channels[0].circuit)
{
    // Later code tests one of the two pointers and then uses the other without a check, so the
    // direction must match the record's real type.
    Q_ASSERT(m_source != nullptr || m_destination != nullptr);
    m_ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowIcon(QApplication::windowIcon());
    // Without a context the rest of the constructor is skipped, so the wire table, LIO table and
    // stream page do not exist and accept() must not go on to use the database.
    if (!m_context) {
        qCWarning(lcApp, "Signal Wizard: no units and no database to check the signal against; "
                         "it is left as it was");
        // Queued because the dialog is not running yet: a direct reject() here would come before
        // exec() and would not end it.
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
        return;
    }
    InitTitle();
    m_ui->tabWidget->setDocumentMode(true);
    InitAliasBase();

    // The first page and a fallback width button are set before Connect(), so no slot runs on a
    // half-built dialog.
    m_ui->tabWidget->setCurrentIndex(0);
    m_ui->radioButton_Stereo->setChecked(true);
    // Must exist before Connect(): once the table's signal is connected, filling the rows leads to
    // UpdateAesDetectOption(), which asks m_wires for the current group.
    m_wires = std::make_unique<tcSigWizWireTable>(*m_ui->tableWidget_Wire, m_direction, m_unit,
                                                  Units(), Db());
    Connect();
    // Settles the record's id first when adding, as the pages below read it.
    InitNumberBox();
    m_ui->radioButton_51Surround->setEnabled(false);
    // May set the width to 0, so it has to come before InitTypePage(), which picks the width
    // button from the width.
    RefuseAudioWithoutWires();
    RemoveAbsentPages();

    InitTypePage();
    FillWireTable();
    InitSilencePage();
    InitLioPage();
    LoadUserInfo();
    // Comes after RemoveAbsentPages(), so that no later removal shifts the index of the added tab.
    AddStreamPage();
    UpdateAesDetectOption();
    // Comes after the pages are filled, because it disables parts that the steps above have
    // enabled, and it needs the stream page to exist.
    ShowConnectedState();

    m_ui->lineEdit_Name->setFocus();
    // Run by hand to set the silence tab's first state; it reads m_connected, so it must follow
    // ShowConnectedState().
    onCheckSilenceDetectClick();
}

// Defined here, where the form class is complete, as a unique_ptr needs the full type to delete
// its object.
tcSignalWizard::~tcSignalWizard() = default;

// The buttons and boxes are connected through clicked, which setChecked() does not emit. Code that
// changes a box must therefore call the matching handler itself where the effect is wanted.
// textChanged and currentItemChanged, in contrast, also fire on changes made by code.
void tcSignalWizard::Connect()
{
    connect(m_ui->tabWidget, &QTabWidget::currentChanged, this,
            &tcSignalWizard::slot_current_tab_changed);
    connect(m_ui->pushButton_LIOAdd, &QPushButton::clicked, this, &tcSignalWizard::onLIOAdd);
    connect(m_ui->pushButton_LIOEdit, &QPushButton::clicked, this, &tcSignalWizard::onLIOEdit);
    connect(m_ui->pushButton_LIODelete, &QPushButton::clicked, this, &tcSignalWizard::onLIODelete);
    connect(m_ui->pushButton_Finish, &QPushButton::clicked, this, &tcSignalWizard::onButtonFinish);
    for (QRadioButton* width : {m_ui->radioButton_51Surround, m_ui->radioButton_Stereo,
                                m_ui->radioButton_Mono, m_ui->radioButton_Lio})
        connect(width, &QRadioButton::clicked, this, &tcSignalWizard::onRadioWidthClick);
    connect(m_ui->checkBox_SilenceDetect, &QCheckBox::clicked, this,
            &tcSignalWizard::onCheckSilenceDetectClick);
    connect(m_ui->checkBox_enableAES, &QCheckBox::clicked, this,
            &tcSignalWizard::onCheckEnableAESClick);
    connect(m_ui->checkBox_aes67Support, &QCheckBox::clicked, this,
            &tcSignalWizard::onCheckAes67SupportClick);
    connect(m_ui->tableWidget_Wire, &QTableWidget::currentItemChanged, this,
            &tcSignalWizard::slot_currentWireItemChanged);
    connect(m_ui->lineEdit_Name, &QLineEdit::textChanged, this,
            &tcSignalWizard::slot_lineEdit_Name_textChanged);
}

void tcSignalWizard::InitTitle()
{
    const tcSquare* square = Square();
    const QString unitName = square != nullptr ? square->GetName() : QStringLiteral("<unknown>");
    setWindowTitle(unitName + QStringLiteral(" - ") +
                   (m_direction == kSource ? tcSignalWizard::tr("Source")
                                           : tcSignalWizard::tr("Destination")) +
                   tcSignalWizard::tr(" Signal Wizard - ") +
                   (m_add ? tcSignalWizard::tr("Add") : tcSignalWizard::tr("Edit")) +
                   (m_alias ? tcSignalWizard::tr(" Alias") : QString()) +
                   tcSignalWizard::tr(" Signal"));
}

void tcSignalWizard::InitAliasBase()
{
    if (!m_alias) {
        m_ui->groupBoxAliasBase->hide();
        return;
    }
    m_ui->groupBoxAliasBase->show();
    const QString id = m_context->app.sig_id_text(m_record->aliasBase);
    // The form's limit of 8 fits the hexadecimal id only; the dotted one is longer.
    m_ui->lineEdit_AliasBase->setMaxLength(
        std::max(m_ui->lineEdit_AliasBase->maxLength(), static_cast<int>(id.size())));
    m_ui->lineEdit_AliasBase->setText(id);
    // When the base cannot be read, the id is still shown and the name and location are left as
    // they are.
    const std::unique_ptr<tcSignal> base = ReadBase();
    if (base != nullptr) {
        m_ui->lineEdit_BaseName->setText(QString::fromStdString(base->GetName()));
        m_ui->lineEdit_BaseLoc->setText(QString::fromStdString(base->GetLocation()));
    }
}

void tcSignalWizard::InitNumberBox()
{
    QSpinBox* box = m_ui->spinBox_ID;
    m_previousNumber = static_cast<int>(SigIdNumber(m_record->id));
    box->setRange(kMinNumber, kMaxNumber);
    // With tracking off, typing 12 reports 12 once. Otherwise the 1 would be reported first and
    // would go through the search for a free number in onSpinId().
    box->setKeyboardTracking(false);
    box->setWrapping(false);
    if (m_add) {
        m_ui->label_Status->setText(tcSignalWizard::tr("Create a signal"));
        TakeFreeNumberInRange();
        MakeDefaultName();
        m_ui->label_sigName->setText(m_ui->lineEdit_Name->text());
    } else {
        // setValue() clamps to the range, so an edited signal numbered 0 needs a lower minimum for
        // the box to show its real number.
        if (m_previousNumber == 0)
            box->setMinimum(0);
        box->setEnabled(false);
    }
    box->setValue(m_previousNumber);
    // Connected only after the first value is set, so that setting it does not run onSpinId() and
    // replace the name of a signal being edited.
    connect(box, QOverload<int>::of(&QSpinBox::valueChanged), this, &tcSignalWizard::onSpinId);
}

// Keeps a number that already lies in the range, without asking whether it is taken. Otherwise it
// moves the record to the lowest free one. If there is none, the id stays as it was and
// m_noFreeNumber makes Finish refuse.
void tcSignalWizard::TakeFreeNumberInRange()
{
    if (m_previousNumber >= kMinNumber && m_previousNumber <= kMaxNumber)
        return;
    const int number =
        LowestFreeNumber([this](int n) { return IsNumberTaken(n); }, kMinNumber, kMaxNumber);
    if (number < 0) {
        m_noFreeNumber = true;
        m_ui->spinBox_ID->setEnabled(false);
        return;
    }
    m_previousNumber = number;
    m_record->id = IdWithNumber(number);
}

// Turns a new signal into an LIO-only one when its unit has nothing to carry audio. A source needs
// input circuits or wires; a destination needs output circuits, unless the unit is of type 8,
// which may have 0 output circuits and still keep its audio width. Surfaces, the mixer set and
// units that cannot be found are left alone.
void tcSignalWizard::RefuseAudioWithoutWires()
{
    const tcSquare* square = Square();
    const uint32_t deviceType = SigIdDeviceType(m_record->id);
    if (!m_add || square == nullptr || deviceType == kSigDevSurface ||
        deviceType == kSigDevSurfaceInternal || SigIdSet(m_record->id) == kMixerSet)
        return;
    const tcTrellInfo& info = square->TrellInfo();
    const bool noAudio = m_direction == kSource
                             ? info.inputCircuits == 0 && info.GetWireCount() == 0
                             : info.outputCircuits == 0 && info.unitType != kWiredDestinationType;
    if (!noAudio)
        return;
    m_ui->radioButton_Stereo->setEnabled(false);
    m_ui->radioButton_Mono->setEnabled(false);
    // InitTypePage() reads this width and checks the LIO button. The audio buttons' enabled state
    // is worked out again later, in InitWidthButtons().
    m_record->width = 0;
}

void tcSignalWizard::RemoveAbsentPages()
{
    const uint32_t set = SigIdSet(m_record->id);
    // Wires can be chosen only for signals of a unit's own set 0 or of one of the two alias sets.
    const bool wirePage =
        SigIdDeviceType(m_record->id) == kSigDevTrell &&
        (set == 0 || set == tcTrellInfo::kLegacyAliasSet || set == tcTrellInfo::kAliasSet);
    if (!m_capabilities.HasFlag3Feature())
        m_ui->tabWidget->removeTab(m_ui->tabWidget->indexOf(m_ui->pageSignalWizSilence));
    if (!wirePage)
        m_ui->tabWidget->removeTab(m_ui->tabWidget->indexOf(m_ui->pageSignalWizWire));
    // The indexes are read after both removals, since removing a tab shifts those behind it.
    // indexOf() gives -1 for a removed page, which is why users of these members test for a
    // negative index.
    m_typeTab = 0;
    m_wireTab = m_ui->tabWidget->indexOf(m_ui->pageSignalWizWire);
    m_silenceTab = m_ui->tabWidget->indexOf(m_ui->pageSignalWizSilence);
    m_lioTab = m_ui->tabWidget->indexOf(m_ui->pageSignalWizLIO);
    m_userTab = m_ui->tabWidget->indexOf(m_ui->pageSignalWizUser);
}

// ---- type page

void tcSignalWizard::InitTypePage()
{
    // Rebuilds the capabilities from the id and width that the earlier steps may have changed. It
    // may also clear the record's latency flag, so it has to run before InitTypeStreamFields()
    // shows that flag.
    UpdateAes67Option();
    m_ui->lineEdit_Name->setText(QString::fromStdString(m_record->GetName()));
    m_ui->lineEdit_Location->setText(QString::fromStdString(m_record->GetLocation()));
    m_ui->lineEdit_Name->setEnabled(true);
    m_ui->lineEdit_Location->setEnabled(true);
    InitTypeStreamFields();

    switch (m_record->width) {
    case 0:
        m_ui->radioButton_Lio->setChecked(true);
        m_ui->checkBox_SilenceDetect->setChecked(false);
        EnableWidthTabs(false);
        break;
    case 1:
        m_ui->radioButton_Mono->setChecked(true);
        EnableWidthTabs(true);
        break;
    case 2:
        m_ui->radioButton_Stereo->setChecked(true);
        EnableWidthTabs(true);
        break;
    case kSurroundWidth:
        m_ui->radioButton_51Surround->setChecked(true);
        EnableWidthTabs(true);
        break;
    // A width other than 0, 1, 2 or 8 leaves the stereo button checked by the constructor, while
    // the record keeps its own width until a width button is clicked.
    default:
        break;
    }
    InitWidthButtons();

    // The latency follows from the unit's type and not from the stored packet type, so the buttons
    // are only a display. Finish still reads them to write packetType.
    if (const tcSquare* square = Square()) {
        const bool pcLatency = square->TrellInfo().unitType == kTrellTypeStreams;
        m_ui->radioButton_HiLatency->setChecked(pcLatency);
        m_ui->radioButton_LowLatency->setChecked(!pcLatency);
        m_ui->radioButton_HiLatency->setEnabled(false);
        m_ui->radioButton_LowLatency->setEnabled(false);
    }
    m_ui->groupBox_PktType->setVisible(m_direction == kSource);

    m_ui->checkBox_SilenceDetect->hide();
    m_ui->checkBox_SilenceDetect->setChecked(false);
    if (m_destination != nullptr) {
        // The stored state is put into the box even when the box stays hidden, because Finish
        // reads the box, visible or not, to write the destination's silence field.
        m_ui->checkBox_SilenceDetect->setChecked(m_destination->silence != 0);
        if (m_capabilities.HasFlag3Feature() && m_record->width != 0) {
            m_ui->checkBox_SilenceDetect->setEnabled(true);
            m_ui->checkBox_SilenceDetect->show();
        }
    }
}

// Shows the address and offset of the first stream. An alias shows those of its base, or its own
// if the base cannot be read. The latency flag is always the record's own. A destination hides the
// address and offset fields.
void tcSignalWizard::InitTypeStreamFields()
{
    if (m_source == nullptr) {
        for (QWidget* field : {static_cast<QWidget*>(m_ui->label_multicastAddr),
                               static_cast<QWidget*>(m_ui->lineEdit_multicastAddr),
                               static_cast<QWidget*>(m_ui->label_streamOffset),
                               static_cast<QWidget*>(m_ui->lineEdit_streamOffset)})
            field->hide();
        return;
    }
    const std::unique_ptr<tcSignal> base = m_alias ? ReadBase() : nullptr;
    const auto* owner = base != nullptr ? dynamic_cast<const tcSrcSignal*>(base.get()) : m_source;
    const std::vector<tcSrcStream> streams = owner->GetStreams();
    if (!streams.empty()) {
        m_ui->lineEdit_multicastAddr->setText(
            QString::fromStdString(DottedIpv4ForMask(Ipv4ToStr(streams.front().streamAddress))));
        m_ui->lineEdit_streamOffset->setText(QString::number(streams.front().streamOffset));
    }
    m_ui->lineEdit_streamOffset->setEnabled(false);
    m_ui->checkBox_aes67Support->setChecked(m_source->translatorLatency);
}

// Decides which widths may be picked. A signal outside set 0 gets no width button at all, and an
// alias follows its base instead of the unit.
void tcSignalWizard::InitWidthButtons()
{
    if (m_alias) {
        InitAliasWidthButtons();
        return;
    }
    QRadioButton* audio[] = {m_ui->radioButton_Mono, m_ui->radioButton_Stereo,
                             m_ui->radioButton_51Surround};
    const bool set0 = m_capabilities.IsTrellSet0();
    for (QRadioButton* button : audio)
        button->setEnabled(set0);
    m_ui->radioButton_Lio->setEnabled(set0);
    tcTrellInfo info;
    if (!set0 || !m_capabilities.GetTrellInfo(info))
        return;
    // Units with destination circuits, or of the type whose destinations use its wires, offer
    // audio through their wires as well.
    const bool wiresCount = info.outputCircuits != 0 || info.unitType == kWiredDestinationType;
    // With 0 input circuits, 4 output circuits and 8 wires, the wires count and audio stays on
    // offer. With 0 output circuits on a unit of another type than 8, the same 8 wires are ignored
    // and audio is off.
    const bool noAudio = info.inputCircuits == 0 && (!wiresCount || info.GetWireCount() == 0);
    if (noAudio && info.unitType != kAudioWithoutCircuitsType) {
        for (QRadioButton* button : audio)
            button->setEnabled(false);
    }
    m_ui->radioButton_51Surround->setEnabled((info.featureFlags2 & kSurroundAllowed) != 0);
    if (info.element120 == 0 && info.softLioCount == 0)
        m_ui->radioButton_Lio->setEnabled(false);
}

// An alias carries channels of its base, so its widths are limited by the base's width. If the
// base cannot be read, the buttons keep the state they had.
void tcSignalWizard::InitAliasWidthButtons()
{
    const std::unique_ptr<tcSignal> base = ReadBase();
    if (base == nullptr)
        return;
    m_ui->radioButton_Lio->setEnabled(true);
    const tcSigCapGui baseCapabilities(m_direction == kSource, base->id, base->width,
                                       base->channels[0].card, base->channels[0].circuit);
    bool mono = false;
    bool stereo = false;
    bool surround = false;
    // With the feature, a base of width 8 offers mono, stereo and 5.1, and one of width 2 offers
    // mono and stereo. Without it, only the base's own width is offered.
    if (baseCapabilities.HasFlag2000FeatureEx()) {
        // The alias may be narrower than its base.
        mono = base->width == 1 || base->width == 2 || base->width == kSurroundWidth;
        stereo = base->width == 2 || base->width == kSurroundWidth;
        surround = base->width == kSurroundWidth;
    } else {
        // A base of some other width, such as 4, returns early here and leaves the audio buttons
        // untouched, whereas the branch above would turn all three off.
        if (base->width != 0 && base->width != 1 && base->width != 2 &&
            base->width != kSurroundWidth)
            return;
        mono = base->width == 1;
        stereo = base->width == 2;
        surround = base->width == kSurroundWidth;
    }
    m_ui->radioButton_Mono->setEnabled(mono);
    m_ui->radioButton_Stereo->setEnabled(stereo);
    m_ui->radioButton_51Surround->setEnabled(surround);
}

// Opens or closes the pages that make sense only for a signal with audio. InitTypePage() calls
// this before the stream tab exists, which is why AddStreamPage() sets the state of its own tab.
void tcSignalWizard::EnableWidthTabs(bool enable)
{
    if (m_wireTab >= 0) {
        m_ui->tabWidget->setTabEnabled(m_wireTab, enable);
        m_ui->tabWidget->setTabText(m_wireTab, tcSignalWizard::tr("Wire Info"));
    }
    // Needs no index check: removeTab() takes a page out of the tab widget but does not delete it.
    m_ui->pageSignalWizWire->setEnabled(enable);
    if (m_streamTab >= 0) {
        m_ui->tabWidget->setTabEnabled(m_streamTab, enable);
        m_ui->tabWidget->setTabText(m_streamTab, tcSignalWizard::tr("Stream Info"));
    }
}

// Unit 7 and number 12 give TR07S12 for a source, TR07M12 for a source on a unit of type 5 and
// TR07D12 for a destination; a PC driver signal of set 1 gets an L at the end. Two digits are a
// minimum, so unit 123 gives TR123.
void tcSignalWizard::MakeDefaultName()
{
    const uint32_t number = SigIdNumber(m_record->id);
    QString format = QStringLiteral("TR%1D%2");
    if (m_direction == kSource) {
        const tcSquare* square = Square();
        format = square != nullptr && square->TrellInfo().unitType == kMonoTrellType
                     ? QStringLiteral("TR%1M%2")
                     : QStringLiteral("TR%1S%2");
    }
    QString name = format.arg(m_unit, 2, 10, QLatin1Char('0')).arg(number, 2, 10, QLatin1Char('0'));
    if (SigIdDeviceType(m_record->id) == kSigDevPcDriver && SigIdSet(m_record->id) == kPcDriverSet)
        name += QLatin1Char('L');
    m_record->SetName(Bounded(name));
    // Read back from the record, so the field shows the name as it was really stored after
    // Bounded().
    m_ui->lineEdit_Name->setText(QString::fromStdString(m_record->GetName()));
}

// Treats the box's value as a wish: if that number is taken, the box moves on to a free one. The
// accepted number goes into the record's id and the default name is made again, replacing a name
// typed before.
void tcSignalWizard::onSpinId(int value)
{
    QSpinBox* box = m_ui->spinBox_ID;
    const int candidate = StepToFreeNumber([this](int number) { return IsNumberTaken(number); },
                                           value, m_previousNumber, box->minimum(), box->maximum());
    // No free number was found, so the box returns to the last accepted one and the record stays
    // unchanged.
    if (candidate < 0) {
        const QSignalBlocker block(box);
        box->setValue(m_previousNumber);
        qDebug("Offset=%d PrevOff=%d", box->value(), m_previousNumber);
        return;
    }
    {
        // Blocked because setting the box would otherwise call this slot again from within itself.
        const QSignalBlocker block(box);
        box->setValue(candidate);
    }
    m_previousNumber = candidate;
    m_record->id = IdWithNumber(candidate);
    MakeDefaultName();
    qDebug("Offset=%d PrevOff=%d", box->value(), m_previousNumber);
}

// Applies the chosen width. The record must have its new width before UpdateAes67Option(), which
// rebuilds the capabilities from it; FillWireTable() and the silence tests below then use those
// new capabilities.
void tcSignalWizard::onRadioWidthClick()
{
    m_ui->checkBox_aes67Support->hide();
    if (m_ui->radioButton_51Surround->isChecked())
        m_record->width = kSurroundWidth;
    else if (m_ui->radioButton_Stereo->isChecked())
        m_record->width = 2;
    else if (m_ui->radioButton_Mono->isChecked())
        m_record->width = 1;
    else
        m_record->width = 0;
    UpdateAes67Option();

    if (m_record->width != 0) {
        EnableWidthTabs(true);
        FillWireTable();
    } else {
        EnableWidthTabs(false);
        m_ui->checkBox_SilenceDetect->setChecked(false);
        m_ui->checkBox_SilenceDetect->hide();
        // setChecked() does not emit clicked, so the silence tab has to be closed by this direct
        // call.
        onCheckSilenceDetectClick();
    }
    if (!m_capabilities.HasFlag3Feature()) {
        m_ui->checkBox_SilenceDetect->setChecked(false);
        m_ui->checkBox_SilenceDetect->hide();
    } else {
        m_ui->checkBox_SilenceDetect->setVisible(m_record->width != 0 &&
                                                 m_capabilities.IsTrellSet0());
    }
    // Needed even when no wire row has changed: a width of 0 must hide the AES box.
    UpdateAesDetectOption();
}

// Keeps the user on the type page until the name is valid. FocusField() switches back to that
// page, which calls this slot again with m_typeTab and returns at once. A valid name is stored in
// the record for the other pages.
void tcSignalWizard::slot_current_tab_changed(int index)
{
    if (index == m_typeTab)
        return;
    if (!IsSignalText(m_ui->lineEdit_Name->text())) {
        FocusField(m_ui->lineEdit_Name);
        return;
    }
    m_record->SetName(Bounded(m_ui->lineEdit_Name->text()));
}

void tcSignalWizard::slot_lineEdit_Name_textChanged(const QString& text)
{
    m_ui->label_sigName->setText(text);
}

void tcSignalWizard::FocusField(QWidget* field)
{
    m_ui->tabWidget->setCurrentIndex(m_typeTab);
    field->setFocus();
}

// ---- AES detection and AES67 latency

void tcSignalWizard::slot_currentWireItemChanged(QTableWidgetItem* current, QTableWidgetItem*)
{
    // No item is current while the table has lost its rows or selection; the option is then
    // updated when a row becomes current again.
    if (current != nullptr)
        UpdateAesDetectOption();
}

// The click is stored first, because UpdateAesDetectOption() unchecks the box and sets it again
// from the stored flag.
void tcSignalWizard::onCheckEnableAESClick()
{
    if (m_source != nullptr)
        m_source->aesDetect = m_ui->checkBox_enableAES->isChecked();
    UpdateAesDetectOption();
}

// Starts from a hidden, unchecked box and shows it only when the chosen wire allows detection. The
// stored flag is cleared only if the circuit is out of range; no chosen group, no unit info or
// older software leaves it alone.
void tcSignalWizard::UpdateAesDetectOption()
{
    m_ui->checkBox_enableAES->hide();
    m_ui->checkBox_enableAES->setChecked(false);
    uint32_t card = 0;
    uint32_t circuit = 0;
    if (m_source == nullptr || m_record->width == 0 || !m_wires->CurrentGroup(card, circuit))
        return;
    // Asks about the group chosen in the table, not about the record's channels, which receive the
    // chosen wires only at Finish.
    const tcSigCapGui wire(true, m_record->id, m_record->width, card, circuit);
    tcTrellInfo info;
    if (!wire.GetTrellInfo(info) || !info.IsSwAtLeast_1_8_39())
        return;
    if (wire.IsCircuitInRange()) {
        m_ui->checkBox_enableAES->show();
        m_ui->checkBox_enableAES->setChecked(m_source->aesDetect);
    } else {
        m_source->aesDetect = false;
    }
}

void tcSignalWizard::UpdateAes67Option()
{
    RecreateCapabilities();
    QCheckBox* box = m_ui->checkBox_aes67Support;
    // Only a source passes the test.
    if (!m_capabilities.IsSwAtLeast_3_6_700Src() || m_source == nullptr) {
        box->hide();
        box->setChecked(false);
        if (m_source != nullptr)
            m_source->translatorLatency = false;
        return;
    }
    box->setEnabled(true);
    // Packet sizes of 12 or 240 samples are offered the 1 ms support, and 48 samples the 1/4 ms
    // support. Another size leaves the box's text as it was.
    const uint16_t samples = m_source->GetStream(0).samples;
    if (samples == kQuarterMsSamples || samples == kFiveMsSamples) {
        // aliasBase has three cases: 0 for a plain signal, the record's own id for the base of
        // aliases, and another id for an alias. The last two cannot change the option here.
        if (m_record->aliasBase == 0) {
            box->setText(tcSignalWizard::tr("AES67 1ms Support"));
        } else {
            box->setText(m_record->aliasBase == m_record->id
                             ? tcSignalWizard::tr("AES67 1ms Support\nDisabled for alias base")
                             : tcSignalWizard::tr("AES67 1ms Support\nDisabled for an alias"));
            box->setEnabled(false);
        }
    } else if (samples == kOneMsSamples) {
        box->setText(tcSignalWizard::tr("AES67 1/4ms Support"));
    }
    box->show();
}

void tcSignalWizard::onCheckAes67SupportClick()
{
    if (m_source == nullptr)
        return;
    if (!m_ui->checkBox_aes67Support->isChecked()) {
        m_source->translatorLatency = false;
        return;
    }
    // Ticking the box asks for a translator, so support is granted only while one is free.
    // Unticking needs no check.
    const tcLatencyNeed need = LatencyNeed(Db(), m_source->GetStream(0).samples, true);
    if (need.freeTranslators != 0) {
        m_source->translatorLatency = true;
        return;
    }
    if (Db().GetTransDstBySrc(m_record->id) != kNoSignal)
        return;
    RefuseLatencySupport(this, m_context->units, need.wantedSamples);
    m_ui->checkBox_aes67Support->setChecked(false);
}

// ---- silence detection

void tcSignalWizard::InitSilencePage()
{
    if (m_silenceTab < 0)
        return;
    m_ui->spinBox_FailedThreshold->setRange(kThresholdMin, kThresholdMax);
    m_ui->spinBox_FailbackDuration->setRange(kDurationMin, kDurationMax);
    m_ui->spinBox_FailedDuration->setRange(kDurationMin, kDurationMax);
    // The entry's default values fill the page, unless an existing destination that has detection
    // turned on is being edited.
    tcIddK7Gui::tcSilenceEntry entry;
    if (!m_add && m_destination != nullptr && m_destination->silence != 0)
        static_cast<void>(Db().GetSilenceDetect(m_record->id, entry));
    // Whole-number division drops the remainder towards zero: a stored -4550 shows as -45 and
    // would be written back as -4500.
    m_ui->spinBox_FailedThreshold->setValue(entry.threshold / kHundredths);
    m_ui->spinBox_FailedDuration->setValue(entry.failoverDuration);
    m_ui->spinBox_FailbackDuration->setValue(entry.failbackDuration);
    m_ui->checkBox_AutoFailover->setChecked(entry.autoFailover);
    m_ui->checkBox_AutoFailback->setChecked(entry.autoFailback);
}

void tcSignalWizard::onCheckSilenceDetectClick()
{
    if (m_silenceTab < 0)
        return;
    // A routed signal keeps its settings: the page stays disabled whatever the box says.
    const bool enable = m_ui->checkBox_SilenceDetect->isChecked() && !m_connected;
    m_ui->pageSignalWizSilence->setEnabled(enable);
    m_ui->tabWidget->setTabEnabled(m_silenceTab, enable);
    m_ui->tabWidget->setTabText(m_silenceTab, tcSignalWizard::tr("Silence Detect"));
}

// Reads the widgets, so it must be called while the dialog exists. The entry carries the record's
// present id, which for a new signal is final only after Finish.
tcIddK7Gui::tcSilenceEntry tcSignalWizard::GetSilenceConfig() const
{
    tcIddK7Gui::tcSilenceEntry entry;
    entry.dstId = m_record->id;
    entry.threshold = static_cast<int16_t>(m_ui->spinBox_FailedThreshold->value() * kHundredths);
    entry.failoverDuration = static_cast<uint16_t>(m_ui->spinBox_FailedDuration->value());
    entry.failbackDuration = static_cast<uint16_t>(m_ui->spinBox_FailbackDuration->value());
    entry.autoFailover = m_ui->checkBox_AutoFailover->isChecked();
    entry.autoFailback = m_ui->checkBox_AutoFailback->isChecked();
    return entry;
}

// ---- LIO, user information and streams

void tcSignalWizard::InitLioPage()
{
    // The lambda gives the table the name as it is typed at that moment, which the record may not
    // hold yet. It captures this, and the table is owned by the dialog.
    m_lioTable = std::make_unique<tcLioAssignTable>(
        *m_ui->tableWidget_LIO, *m_ui->pushButton_LIOAdd, *m_ui->pushButton_LIOEdit,
        *m_ui->pushButton_LIODelete, *m_record, m_direction == kSource, m_capabilities,
        tcLioTableOptions::SignalWizardPage(), *m_context,
        [this] { return m_ui->lineEdit_Name->text(); });
    m_ui->pageSignalWizLIO->setEnabled(tcLioAssignTable::LioPageEnabled(Units(), m_capabilities));
}

void tcSignalWizard::onLIOAdd()
{
    m_lioTable->Add();
}

void tcSignalWizard::onLIOEdit()
{
    m_lioTable->Edit();
}

void tcSignalWizard::onLIODelete()
{
    m_lioTable->Delete();
}

// Without a listener the page stays empty. The stored line breaks are turned into newlines because
// a plain text field would show the tag itself.
void tcSignalWizard::LoadUserInfo()
{
    const tcDbListener* notes = Db().XpNotifier().Listener();
    if (notes == nullptr)
        return;
    QString text = m_direction == kSource ? notes->GetSrcUserInfo(m_record->id)
                                          : notes->GetDstUserInfo(m_record->id);
    m_ui->edit_UserInfo->setPlainText(text.replace(QStringLiteral("<br>"), QStringLiteral("\n")));
}

// Stores the user text only when the dialog is accepted, under the record's id, so Finish must
// have written the final id before calling this. A dialog built without a context ends as
// rejected.
void tcSignalWizard::accept()
{
    if (!m_context) {
        reject();
        return;
    }
    if (tcDbListener* notes = Db().XpNotifier().Listener()) {
        const QString text = m_ui->edit_UserInfo->toPlainText();
        if (m_direction == kSource)
            notes->SetSrcUserInfo(m_record->id, text);
        else
            notes->SetDstUserInfo(m_record->id, text);
    }
    QDialog::accept();
}

// An alias shows its base's streams, or its own when the base cannot be read. The base must stay
// alive as long as owner refers to it. The casts hold because ReadBase() makes a signal of the
// wizard's direction.
void tcSignalWizard::AddStreamPage()
{
    const std::unique_ptr<tcSignal> base = m_alias ? ReadBase() : nullptr;
    const tcSignal& owner = base != nullptr ? *base : *m_record;
    std::vector<tcSrcStream> streams;
    if (m_source != nullptr) {
        streams = dynamic_cast<const tcSrcSignal&>(owner).GetStreams();
    } else {
        streams = dynamic_cast<const tcDstSignal&>(owner).streams;
        if (streams.empty()) {
            // A destination without streams is offered one of each packet time it can receive.
            tcSrcStream stream;
            stream.streamAddress = 0;
            stream.streamOffset = 0;
            stream.streamWidth = 2;
            stream.port = 0;
            stream.payloadType = kNoPayloadType;
            stream.encodingType = 0;
            stream.gmid = {};
            stream.refClock = kOwnReferenceClock;
            stream.domain = 0;
            stream.samples = kQuarterMsSamples;
            streams.push_back(stream);
            stream.samples = kFiveMsSamples;
            streams.push_back(stream);
        }
    }
    // The dialog is given as parent, so Qt deletes the page and the member is only a plain pointer
    // to it.
    m_streamPage = new tcAES67StreamDlg(m_direction, *m_record, streams, *m_context, this);
    // A page of the tab widget, not a window of its own.
    m_streamPage->setWindowFlags(Qt::Widget);
    // The count before adding is the index of the new tab: with five tabs, 0 to 4, the page
    // becomes tab 5.
    m_streamTab = m_ui->tabWidget->count();
    m_ui->tabWidget->addTab(m_streamPage, tcSignalWizard::tr("Stream Info"));
    m_ui->tabWidget->setTabEnabled(m_streamTab, m_record->width != 0);
}

// A new signal cannot be routed yet, so the database is asked only when editing.
void tcSignalWizard::ShowConnectedState()
{
    if (m_add) {
        m_ui->label_sigName->setText(m_ui->lineEdit_Name->text());
        return;
    }
    m_connected = Db().GetConnectedSignal(static_cast<uint32_t>(m_direction), m_record->id) >= 0;
    if (!m_connected) {
        m_ui->label_Status->setText(tcSignalWizard::tr("Signal is not connected"));
    } else {
        m_ui->label_Status->setText(tcSignalWizard::tr("Signal is connected"));
        // Disables the pages but not their tabs, so the settings of a routed signal can still be
        // looked at. The user information page is not in the list and stays editable.
        for (QWidget* part : {static_cast<QWidget*>(m_ui->groupBox_type), m_ui->pageSignalWizWire,
                              m_ui->pageSignalWizSilence, m_ui->pageSignalWizLIO,
                              static_cast<QWidget*>(m_ui->checkBox_aes67Support),
                              static_cast<QWidget*>(m_ui->checkBox_enableAES),
                              static_cast<QWidget*>(m_ui->checkBox_SilenceDetect),
                              static_cast<QWidget*>(m_streamPage)})
            part->setEnabled(false);
    }
    m_ui->label_sigName->setText(m_ui->lineEdit_Name->text());
}

// ---- finishing

void tcSignalWizard::FillWireTable()
{
    if (m_wireTab >= 0)
        m_wires->Fill(*m_record, m_add, m_capabilities);
}

// Each failed check returns with the dialog still open, so the user can correct the entry and
// press Finish again.
void tcSignalWizard::onButtonFinish()
{
    if (!IsSignalText(m_ui->lineEdit_Name->text())) {
        FocusField(m_ui->lineEdit_Name);
        return;
    }
    if (!IsSignalText(m_ui->lineEdit_Location->text())) {
        FocusField(m_ui->lineEdit_Location);
        return;
    }
    const std::string name = Bounded(m_ui->lineEdit_Name->text());
    const std::string location = Bounded(m_ui->lineEdit_Location->text());
    // Stored before the remaining checks. If one of them stops Finish, the next press simply
    // stores the page's streams again.
    if (m_source != nullptr)
        m_source->SetStreams(m_streamPage->GetStreams());
    else
        m_destination->streams = m_streamPage->GetStreams();

    // An edited signal that is not on a unit's wires, or has no wire rows to choose from, keeps
    // its id and channels: only texts, streams and LIO entries are taken over.
    if (!m_add && (SigIdDeviceType(m_record->id) != kSigDevTrell ||
                   m_ui->tableWidget_Wire->rowCount() == 0)) {
        m_record->SetName(name);
        m_record->SetLocation(location);
        if (SettleLios())
            accept();
        return;
    }
    // TakeFreeNumberInRange() found nothing, so there is no valid id to give the signal.
    if (m_add && m_noFreeNumber) {
        RefuseNoFreeNumber(this, tcSignalWizard::tr("Signal Wizard"));
        return;
    }

    const int number =
        m_add ? m_ui->spinBox_ID->value() : static_cast<int>(SigIdNumber(m_record->id));
    // Kept apart from the record until the wire checks have passed. CheckConflict() needs it to
    // leave out wires that this same signal uses.
    const uint32_t newId = IdWithNumber(number);
    // Without a wire page nothing can be picked: the signal keeps the wires it was given.
    if (m_record->width != 0 && m_wireTab >= 0) {
        uint32_t card = 0;
        uint32_t first = 0;
        if (!m_wires->CurrentGroup(card, first)) {
            static_cast<void>(Asker().Box(tcAsker::teBox::Warning, this,
                                          tcSignalWizard::tr("Signal Wizard"),
                                          tcSignalWizard::tr("Select a wire assignment")));
            m_ui->tabWidget->setCurrentIndex(m_wireTab);
            return;
        }
        // An alias is offered only its base's wires, which the base already uses, so the check
        // would always stop it.
        if (!m_alias && m_wires->CheckConflict(newId, this))
            return;
        // A group is a run of consecutive circuits on one card: with first = 4, channel 0 gets
        // circuit 4 and channel 1 gets circuit 5.
        for (size_t k = 0; k < m_record->ChannelCount(); ++k) {
            m_record->channels[k].card = static_cast<uint8_t>(card);
            m_record->channels[k].circuit = static_cast<uint16_t>(first + k);
        }
    }
    m_record->id = newId;
    m_record->SetName(name);
    m_record->SetLocation(location);
    if (m_source != nullptr)
        m_source->packetType = m_ui->radioButton_HiLatency->isChecked() ? 1 : 0;
    else
        m_destination->silence = m_ui->checkBox_SilenceDetect->isChecked() ? 1 : 0;
    // Comes last because it can still refuse; the record then already has its new id, texts and
    // wires, and the dialog stays open.
    if (SettleLios())
        accept();
}

// Brings the LIO entries into their stored form and returns false, after a message, for a signal
// that has neither audio nor an LIO in use.
bool tcSignalWizard::SettleLios()
{
    bool anyLio = false;
    for (tcSigLio& lio : m_record->lio) {
        // The signal's own unit is written as 0: on unit 7, a remote unit of 7 becomes 0, while 8
        // stays 8.
        if (lio.remoteUnit == m_unit)
            lio.remoteUnit = 0;
        // An unused entry is reset completely, so that no card, circuit or function from earlier
        // use remains in the record.
        if (lio.inUse == 0) {
            lio.remoteUnit = 0;
            lio.card = kSigNoCard;
            lio.circuit = kSigNoCircuit;
            lio.function = kSigNoFunction;
        } else {
            anyLio = true;
        }
    }
    if (m_record->width != 0 || anyLio)
        return true;
    static_cast<void>(Asker().Box(
        tcAsker::teBox::Information, this, tcSignalWizard::tr("Signal"),
        tcSignalWizard::tr("This signal is defined as LIO only, but there are no LIOs defined.")));
    return false;
}

// ---- helpers

const tcSquare* tcSignalWizard::Square() const
{
    return Units().GetSquare(static_cast<int>(m_unit));
}

// Reads the base from the database on each call and returns null if that fails. The object's type
// follows the direction, which the casts in the callers rely on. Meant for aliases, whose
// aliasBase names another signal.
std::unique_ptr<tcSignal> tcSignalWizard::ReadBase() const
{
    std::unique_ptr<tcSignal> base;
    if (m_direction == kSource)
        base = std::make_unique<tcSrcSignal>();
    else
        base = std::make_unique<tcDstSignal>();
    if (!Db().GetSignal(static_cast<uint32_t>(m_direction), m_record->aliasBase, *base))
        return nullptr;
    return base;
}

// Replaces only the number; the unit, device type and set come from the record's present id, so it
// can be used again after the number has changed.
uint32_t tcSignalWizard::IdWithNumber(int number) const
{
    return MakeSigId(m_unit, SigIdDeviceType(m_record->id), SigIdSet(m_record->id),
                     static_cast<uint32_t>(number));
}

// Asks for the full id that the number would give, in the wizard's own direction, so the answer
// depends on the record's device type and set as well.
bool tcSignalWizard::IsNumberTaken(int number) const
{
    return Db().IsSquareSignal(static_cast<uint32_t>(m_direction), m_unit, IdWithNumber(number));
}

// The capabilities describe the id, width and first wire as they were when built.
// UpdateAes67Option() calls this, and so a width click refreshes them before they are tested.
void tcSignalWizard::RecreateCapabilities()
{
    m_capabilities = tcSigCapGui(m_direction == kSource, m_record->id, m_record->width,
                                 m_record->channels[0].card, m_record->channels[0].circuit);
}
