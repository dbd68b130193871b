/*
 * Edits a working copy of one stream of a signal. FillFields loads the copy into the form, and
 * m_cap, the signal's capabilities, decides what is shown and what can be changed. OK checks
 * nothing but a source's multicast address; GetStream then carries the form back into the copy and
 * returns it, so it is meant to be called after acceptance. Values that the form cannot show as
 * they are, such as "any" port or an unlisted packet time, need matching care in FillFields and
 * GetStream.
 */
#include "gui/widgets/tcAES67StreamAddDlg.h"

#include "common/core/TextHelpers.h"
#include "gui/appbase/PacketTimeText.h"
#include "gui/appbase/StreamFieldText.h"
#include "gui/appbase/tcAppGlobalBase.h"
#include "gui/comm/tcHubReader.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/comm/tcSystemState.h"
#include "gui/widgets/tcAsker.h"
#include "gui/widgets/tcPageContext.h"

#include "ui_tcAES67StreamAddDlg.h"

#include <QApplication>

namespace {

// In a stream, port 0 and payload type 255 stand for "any". The spin boxes show 50100 and 100 in
// their place, so the operator has a usable number to start from once "any" is unticked.
constexpr uint16_t kAnyPort = 0;
constexpr uint16_t kShownForAnyPort = 50100;
constexpr uint8_t kAnyPayloadType = 255;
constexpr int kShownForAnyPayloadType = 100;
constexpr uint32_t kInterleaved24 = 0;
// The sample counts offered as packet times; each is also its item's data, which is what GetStream
// reads back.
constexpr int kSamplesPerPacket[] = {12, 48, 240};
constexpr uint32_t kClockTypes[] = {1, 3};

// Rows other than the signal's first stream (a new stream counts as another row).
bool IsOtherRow(int row)
{
    return row != 0;
}

} // namespace

// The stream is taken by value, so the caller's own stays unchanged until it uses the result of
// GetStream.
tcAES67StreamAddDlg::tcAES67StreamAddDlg(int row, const tcSigCapGui& cap, tcSrcStream stream,
                                         const tcPageContext& context, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::tcAES67StreamAddDlgClass>()),
      m_units(context.units), m_app(context.app), m_stream(stream), m_cap(cap), m_row(row)
{
    m_ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowIcon(QApplication::windowIcon());
    FillFields();
    // The range may arrive while the editor is open.
    if (context.hub != nullptr)
        connect(context.hub, &tcSquareManager::sig_square_update_route_info, this,
                &tcAES67StreamAddDlg::UpdateRangeNote);
    connect(m_ui->pushButton_ok, &QPushButton::clicked, this, &tcAES67StreamAddDlg::slot_ok);
    connect(m_ui->pushButton_cancel, &QPushButton::clicked, this,
            &tcAES67StreamAddDlg::slot_cancel);
}

tcAES67StreamAddDlg::~tcAES67StreamAddDlg() = default;

void tcAES67StreamAddDlg::FillFields()
{
    const bool source = m_cap.IsSource();
    // The row matters only to the address and the clock fields; port, payload type and packet time
    // depend on the signal alone.
    const bool otherRow = IsOtherRow(m_row);

    m_ui->label_multicastAddr->setVisible(source);
    m_ui->lineEdit_multicastAddr->setVisible(source);
    const bool addressEditable = m_cap.AES67SrcOnly(otherRow);
    m_ui->label_multicastAddr->setEnabled(addressEditable);
    m_ui->lineEdit_multicastAddr->setEnabled(addressEditable);
    m_ui->lineEdit_multicastAddr->setText(
        QString::fromStdString(DottedIpv4ForMask(Ipv4ToStr(m_stream.streamAddress))));
    UpdateRangeNote();

    // A source always names its port and payload type.
    const bool transportEditable = m_cap.IsSrcOrAES67Device();
    m_ui->spinBox_port->setEnabled(transportEditable);
    // A destination with port 0 shows 50100 but keeps 0 through its ticked box. A source with port
    // 0 shows the same number and leaves GetStream with 50100, since its box is never ticked here.
    m_ui->spinBox_port->setValue(m_stream.port == kAnyPort ? kShownForAnyPort : m_stream.port);
    m_ui->checkBox_anyPort->setVisible(!source);
    m_ui->checkBox_anyPort->setEnabled(transportEditable);
    // The box is hidden for a source and must stay unticked there, or GetStream would write "any"
    // without the operator seeing it.
    m_ui->checkBox_anyPort->setChecked(!source && m_stream.port == kAnyPort);
    m_ui->spinBox_payloadType->setEnabled(transportEditable);
    m_ui->spinBox_payloadType->setValue(
        m_stream.payloadType == kAnyPayloadType ? kShownForAnyPayloadType : m_stream.payloadType);
    m_ui->checkBox_anyPayloadType->setVisible(!source);
    m_ui->checkBox_anyPayloadType->setEnabled(transportEditable);
    m_ui->checkBox_anyPayloadType->setChecked(!source && m_stream.payloadType == kAnyPayloadType);

    for (const int samples : kSamplesPerPacket)
        m_ui->comboBox_packetRate->addItem(PacketTimeText(samples), samples);
    // findData gives -1 for a packet time outside the list, say 6 samples, and the box then has no
    // current item. GetStream relies on that to leave the value alone.
    m_ui->comboBox_packetRate->setCurrentIndex(
        m_ui->comboBox_packetRate->findData(static_cast<int>(m_stream.samples)));
    m_ui->comboBox_packetRate->setEnabled(m_cap.IsAES67DeviceNot125());

    m_ui->comboBox_encodingType->addItem(EncodingName(kInterleaved24), kInterleaved24);
    m_ui->comboBox_encodingType->setCurrentIndex(0);
    m_ui->comboBox_encodingType->setEnabled(false);

    m_ui->groupBox_refClk->setVisible(ShowsClock());
    if (ShowsClock()) {
        for (const uint32_t type : kClockTypes)
            m_ui->comboBox_referenceClock->addItem(ClockTypeName(type), type);
        m_ui->comboBox_referenceClock->setCurrentIndex(
            m_ui->comboBox_referenceClock->findData(m_stream.refClock));
    }
    // The clock type is for reading only, even where the grandmaster id and the domain can be
    // edited.
    m_ui->comboBox_referenceClock->setEnabled(false);
    const bool clockEditable = m_cap.AES67Check1(otherRow);
    m_ui->lineEdit_gmid->setEnabled(clockEditable);
    m_ui->lineEdit_gmid->setText(QString::fromStdString(m_stream.GmidText()));
    m_ui->spinBox_domain->setEnabled(clockEditable);
    m_ui->spinBox_domain->setValue(m_stream.domain);
}

// The note shows only where slot_ok will check the address and the route master's range has not
// arrived. It runs again on each route info signal, so the note goes once the range is known.
void tcAES67StreamAddDlg::UpdateRangeNote()
{
    m_ui->label_rangeNote->setVisible(m_cap.IsSource() && !m_app.mcast_relaxed() &&
                                      !m_units.SystemState().routeMasterInfoReceived);
}

// FillFields and GetStream both ask this, so clock values are written back only where the operator
// could see them.
bool tcAES67StreamAddDlg::ShowsClock() const
{
    return m_cap.IsAES67Device();
}

uint32_t tcAES67StreamAddDlg::MulticastAddress() const
{
    // The temporary byte array lives until the end of the full expression, so the pointer is good
    // for the whole call; do not keep it in a variable.
    return ParseIpv4(m_ui->lineEdit_multicastAddr->text().toLocal8Bit().constData());
}

void tcAES67StreamAddDlg::slot_ok()
{
    // A destination's address field is hidden and relaxed mode lifts the rule, so both are
    // accepted unchecked.
    if (m_cap.IsSource() && !m_app.mcast_relaxed()) {
        const uint32_t address = MulticastAddress();
        // The system state is read at the click, so a range that arrived while the dialog was open
        // already counts.
        if (!AcceptsStreamAddress(address, m_units.SystemState())) {
            RefuseAddress(address);
            return;
        }
    }
    accept();
}

void tcAES67StreamAddDlg::RefuseAddress(uint32_t address)
{
    const tcSystemState& state = m_units.SystemState();
    const QString shown = QString::fromStdString(Ipv4ToStr(address));
    // The wording follows the state that AcceptsStreamAddress judged by, so a change to that rule
    // needs a change here. The lower bound of x is bits 8 to 15 of element264: 0xEFC08000 gives
    // 0x80, shown as [128, 255].
    const QString text =
        state.routeMasterInfoReceived
            ? QStringLiteral("Multicast address (%1) must be in the form 239.192.x.y\nwhere x is "
                             "between [%2, 255] and y is between [0, 255].")
                  .arg(shown)
                  .arg((state.routeMasterInfo.element264 >> 8) & 0xFF)
            : QStringLiteral("Multicast address (%1) must lie between 224.0.0.0 and "
                             "239.255.255.255.")
                  .arg(shown);
    static_cast<void>(Asker().Box(tcAsker::teBox::Critical, this, QStringLiteral("Error"), text));
    // The refused address is left selected, so typing replaces it.
    m_ui->lineEdit_multicastAddr->setFocus();
    m_ui->lineEdit_multicastAddr->selectAll();
}

void tcAES67StreamAddDlg::slot_cancel()
{
    reject();
}

// Writes into m_stream and returns a copy; a second call gives the same stream as long as the form
// is unchanged.
tcSrcStream tcAES67StreamAddDlg::GetStream()
{
    // For a destination too the address comes from the field, hidden but filled by FillFields.
    m_stream.streamAddress = MulticastAddress();
    m_stream.port = m_ui->checkBox_anyPort->isChecked()
                        ? kAnyPort
                        : static_cast<uint16_t>(m_ui->spinBox_port->value());
    m_stream.payloadType = m_ui->checkBox_anyPayloadType->isChecked()
                               ? kAnyPayloadType
                               : static_cast<uint8_t>(m_ui->spinBox_payloadType->value());
    // The box has one fixed item, so each stream leaves with encoding type 0, whatever it came
    // with.
    m_stream.encodingType = m_ui->comboBox_encodingType->itemData(0).toUInt();
    // What the operator could not see or set stays as the stream had it: a packet time or clock
    // type outside the lists (their box has no current item), the whole reference clock of a
    // signal without the clock group, and a grandmaster id whose field was emptied.
    const QVariant samples = m_ui->comboBox_packetRate->currentData();
    if (samples.isValid())
        m_stream.samples = static_cast<uint16_t>(samples.toUInt());
    if (!ShowsClock())
        return m_stream;
    const QVariant clock = m_ui->comboBox_referenceClock->currentData();
    if (clock.isValid())
        m_stream.refClock = clock.toUInt();
    const QString gmid = m_ui->lineEdit_gmid->text();
    // A field of nothing but dashes and blanks counts as emptied. The test works on a copy because
    // remove() changes the string in place, and SetGmidText gets the text with its dashes.
    if (!QString(gmid).remove(QLatin1Char('-')).trimmed().isEmpty())
        m_stream.SetGmidText(gmid.toStdString());
    m_stream.domain = static_cast<uint8_t>(m_ui->spinBox_domain->value());
    return m_stream;
}
