/*
 * Shows a source and a destination with their meters and plays the source through a short chain of
 * asynchronous steps. SetSource fixes the ids, slot_btn_listen only sends a request, and the
 * matching answer starts the receiver, the repeat timer and the output. From then on each payload
 * goes from the receiver to slot_audio_data and on to the output, read with the layout that
 * StreamOf left in m_layout. A non-null m_receiver is the mark of listening, and slot_btn_close
 * takes the whole chain down again.
 */
#include "gui/crosspoint/tcXpMonitor.h"

#include "common/core/MeterChannels.h"
#include "common/core/SignalRecords.h"
#include "common/core/TextHelpers.h"
#include "gui/comm/tcHubReader.h"
#include "gui/comm/tcSquare.h"
#include "gui/comm/tcSystemState.h"
#include "gui/crosspoint/tcListenOutput.h"
#include "gui/db/tcDbController.h"
#include "gui/listen/tcMulticastAudio.h"
#include "gui/widgets/tcMeter8PinWidget.h"
#include "gui/widgets/tcMeterOnlyWidget.h"
#include "gui/widgets/tcPrefManager.h"

#include <QAudioDeviceInfo>
#include <QComboBox>
#include <QDebug>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHostAddress>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Port and payload type used when the database holds no usable value for the source.
constexpr uint16_t kDefaultPort = 50100;
constexpr uint16_t kDefaultPayloadType = 100;
// Height in pixels of the strip at the panel's top where a press starts a drag.
constexpr int kDragBand = 30;

const QString kListenText = QStringLiteral("Listen to Source...");
const QString kStreamingText = QStringLiteral("Streaming from Source...");

} // namespace

tcXpMonitor::tcXpMonitor(const tcPageContext& context, QWidget* parent)
    : QWidget(parent), m_context(context), m_device(QAudioDeviceInfo::defaultOutputDevice()),
      m_output(new tcListenOutput(this))
{
    // The form comes first because the connections below need its widgets.
    BuildForm(context);
    m_rerequest.setInterval(kRerequestMs);
    // The timer repeats the same slot as the button, but it starts running only once an answer has
    // been accepted.
    connect(&m_rerequest, &QTimer::timeout, this, &tcXpMonitor::slot_btn_listen);
    connect(m_close, &QToolButton::clicked, this, &tcXpMonitor::slot_btn_close);
    connect(m_listen, &QPushButton::clicked, this, &tcXpMonitor::slot_btn_listen);
    connect(m_volume, &QSlider::valueChanged, this, &tcXpMonitor::slot_volume_changed);
    // Filling happens between the connections on purpose. The volume slider is already connected,
    // so a stored volume reaches the output, while the combo box is not yet: its first addItem
    // changes the current index and would run slot_device_changed, overwriting m_device.
    FillDevices();
    connect(m_devices, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &tcXpMonitor::slot_device_changed);
}

tcXpMonitor::~tcXpMonitor()
{
    qDebug("tcXpMonitor::~tcXpMonitor()");
    // The child widgets still exist here, as QWidget deletes them only after this body, so closing
    // can clear meters and read the slider.
    slot_btn_close();
}

// Builds one group with all three meter forms side by side; ShowSignal later leaves one of them
// visible. The kind also shapes the object names: "source" gives groupBox_source and
// label_srcSigName, and any other kind takes the prefix dst.
tcXpMonitor::tcSignalGroup tcXpMonitor::BuildSignalGroup(const QString& kind, const QString& title,
                                                         const tcPageContext& context)
{
    tcSignalGroup group;
    group.box = new QGroupBox(title, this);
    group.box->setObjectName(QStringLiteral("groupBox_") + kind);
    group.box->setFixedHeight(212);
    group.box->setProperty("class", QStringLiteral("gridmetergroup QGroupBox"));
    const QString prefix =
        kind == QLatin1String("source") ? QStringLiteral("src") : QStringLiteral("dst");
    group.meterNotAvail = new QLabel(QStringLiteral("Meter\nNot\nAvailable"), group.box);
    group.meterNotAvail->setObjectName(QStringLiteral("label_%1MeterNotAvail").arg(prefix));
    group.stereo = new tcMeterOnlyWidget(context, group.box);
    group.stereo->setObjectName(QStringLiteral("widget_%1Meter_Stereo").arg(prefix));
    group.stereo->setFixedSize(90, 128);
    group.pins = new tcMeter8PinWidget(context, group.box);
    group.pins->setObjectName(QStringLiteral("widget_%1Meter_8Pin").arg(prefix));
    group.pins->setFixedSize(378, 128);
    group.name = new QLabel(group.box);
    group.name->setObjectName(QStringLiteral("label_%1SigName").arg(prefix));
    group.id = new QLabel(group.box);
    group.id->setObjectName(QStringLiteral("label_%1SigId").arg(prefix));

    auto* meters = new QHBoxLayout;
    meters->addWidget(group.meterNotAvail);
    meters->addWidget(group.stereo);
    meters->addWidget(group.pins);
    meters->addStretch();
    auto* layout = new QVBoxLayout(group.box);
    layout->addLayout(meters);
    layout->addWidget(group.name);
    layout->addWidget(group.id);
    return group;
}

void tcXpMonitor::BuildForm(const tcPageContext& context)
{
    setObjectName(QStringLiteral("tcXpMonitor"));
    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("toolButton_close"));
    m_close->setText(QStringLiteral("X"));
    m_source = BuildSignalGroup(QStringLiteral("source"), QStringLiteral("Source"), context);
    m_destination =
        BuildSignalGroup(QStringLiteral("destination"), QStringLiteral("Destination"), context);

    m_listenGroup = new QGroupBox(QStringLiteral("Listen"), this);
    m_listenGroup->setObjectName(QStringLiteral("groupBox_listen"));
    m_notSupported =
        new QLabel(QStringLiteral("Trells and PC Drivers previous to 3.0.0 do not support Listen."),
                   m_listenGroup);
    m_notSupported->setObjectName(QStringLiteral("label_deviceDoesNotSupportListen"));
    m_notSupported->setWordWrap(true);
    m_devices = new QComboBox(m_listenGroup);
    m_devices->setObjectName(QStringLiteral("comboBox_Devices"));
    m_devices->setMinimumWidth(160);
    m_listen = new QPushButton(kListenText, m_listenGroup);
    m_listen->setObjectName(QStringLiteral("pushButton_listen"));
    m_volumeLabel = new QLabel(QStringLiteral("Volume"), m_listenGroup);
    m_volumeLabel->setObjectName(QStringLiteral("label_volume"));
    m_volume = new QSlider(Qt::Horizontal, m_listenGroup);
    m_volume->setObjectName(QStringLiteral("slider_volume"));
    // Must precede FillDevices: a QSlider's default range ends at 99, so a stored volume of 100
    // would be cut.
    m_volume->setRange(0, 100);
    auto* volumeRow = new QHBoxLayout;
    volumeRow->addWidget(m_volumeLabel);
    volumeRow->addWidget(m_volume);
    auto* listenLayout = new QVBoxLayout(m_listenGroup);
    listenLayout->addWidget(m_notSupported);
    listenLayout->addWidget(m_devices);
    listenLayout->addWidget(m_listen);
    listenLayout->addLayout(volumeRow);

    auto* top = new QHBoxLayout;
    top->addStretch();
    top->addWidget(m_close);
    auto* signalRow = new QHBoxLayout;
    signalRow->addWidget(m_source.box);
    signalRow->addWidget(m_destination.box);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(signalRow);
    layout->addWidget(m_listenGroup);
}

void tcXpMonitor::FillDevices()
{
    const tcPrefManager* prefs = m_context.prefs;
    const QString wanted = prefs != nullptr ? prefs->m_xpMonitorDevice : QString();
    m_volume->setValue(prefs != nullptr ? prefs->m_xpMonitorVolume : 0);
    int current = -1;
    const QList<QAudioDeviceInfo> devices = QAudioDeviceInfo::availableDevices(QAudio::AudioOutput);
    for (const QAudioDeviceInfo& device : devices) {
        // The index in the combo box doubles as the index into the device list, which
        // slot_device_changed relies on, so entries must be neither skipped nor sorted.
        m_devices->addItem(device.deviceName());
        // A later entry of the same name wins.
        if (!wanted.isEmpty() && device.deviceName() == wanted) {
            current = m_devices->count() - 1;
            m_device = device;
        }
    }
    if (current < 0) {
        m_device = QAudioDeviceInfo::defaultOutputDevice();
        current = 0;
    }
    m_devices->setCurrentIndex(current);
}

// Everything is hidden first and then shown again piece by piece, so an id of -1 needs no branch
// of its own. The stored source id is also what later answers are checked against.
void tcXpMonitor::SetSource(int srcId, int dstId, const QPoint& position)
{
    m_srcId = srcId;
    m_dstId = dstId;
    m_source.box->hide();
    m_destination.box->hide();
    m_listenGroup->hide();
    if (srcId != -1) {
        tcSrcSignal src;
        const bool found = m_context.db.GetSignal(1, uint32_t(srcId), src);
        ShowSignal(m_source, uint32_t(srcId), 1, found ? src.width : 0,
                   found && IsSrcLocatable(src));
        // A source that is missing from the database or has width 0 keeps its group but gets no
        // listen controls.
        if (found && src.width != 0) {
            m_listenGroup->show();
            const bool supported = IsListenSupported(uint32_t(srcId));
            m_notSupported->setVisible(!supported);
            for (QWidget* control :
                 {static_cast<QWidget*>(m_devices), static_cast<QWidget*>(m_listen),
                  static_cast<QWidget*>(m_volume), static_cast<QWidget*>(m_volumeLabel)})
                control->setVisible(supported);
        }
    }
    if (dstId != -1) {
        tcDstSignal dst;
        const bool found = m_context.db.GetSignal(0, uint32_t(dstId), dst);
        ShowSignal(m_destination, uint32_t(dstId), 0, found ? dst.width : 0,
                   found && IsDstLocatable(dst));
    }
    // The size must be settled before placing, since the tests below use width() and height().
    adjustSize();
    QPoint place = parentWidget() != nullptr ? parentWidget()->mapFromGlobal(position) : position;
    if (parentWidget() != nullptr) {
        // A panel that would stick out is flipped to the other side of the point. With a height of
        // 300 at y 500 in a parent 700 high, 800 exceeds 700 and y becomes 200. What then lies
        // outside at the top or left is pulled back by moveEvent.
        if (place.y() + height() > parentWidget()->height())
            place.ry() -= height();
        if (place.x() + width() > parentWidget()->width())
            place.rx() -= width();
    }
    move(place);
}

// Exactly one meter form ends up visible: the label without a meter, the pins for width 8, the
// stereo meter for other widths. Only the widget shown is given the signal.
void tcXpMonitor::ShowSignal(tcSignalGroup& group, uint32_t id, int direction, uint8_t width,
                             bool hasMeter)
{
    group.box->show();
    group.id->setText(QStringLiteral("[%1]").arg(QString::fromStdString(SigIdToDotted(id))));
    group.name->setText(m_context.db.GetSignalName(uint32_t(direction), id));
    group.meterNotAvail->setVisible(!hasMeter);
    group.stereo->hide();
    group.pins->hide();
    if (hasMeter && width == 8) {
        group.pins->SetSignal(int(id), direction);
        group.pins->show();
    } else if (hasMeter) {
        group.stereo->SetSignal(int(id), direction);
        group.stereo->show();
    }
    group.box->adjustSize();
}

bool tcXpMonitor::IsListenSupported(uint32_t srcId) const
{
    // The unit number is the top 10 bits of the id: 0x00C00005 >> 22 is 3. A unit that is not
    // known counts as not supporting Listen.
    const tcSquare* square = m_context.units.GetSquare(int(srcId >> 22));
    return square != nullptr && !square->TrellInfo().IsVersionAtMost(1, 8, 53);
}

// Serves the button and the repeat timer alike. It only sends the request; playing starts in
// slot_square_listen_response.
void tcXpMonitor::slot_btn_listen()
{
    if (!isVisible())
        return;
    // The cast to unsigned keeps the shift from spreading the sign bit: 0x80000000 gives 512, not
    // a negative number.
    const int trellId = int(uint32_t(m_srcId) >> 22);
    qDebug("slot_btn_listen()    trell = %d, srcid = %08X", trellId, unsigned(m_srcId));
    emit sig_send_listen_request(trellId, m_srcId);
    m_listen->setText(kStreamingText);
}

int tcXpMonitor::SampleRate() const
{
    // Any frequency other than 44 counts as 48 kHz.
    return m_context.units.SystemState().clockInfo.sampleFrequency == 44 ? 44100 : 48000;
}

// Settles group, port and payload type for the receiver and, as a side effect, m_layout for
// playing. When the database has a stream address for the source, the group and channel mask of
// the answer are not used.
void tcXpMonitor::StreamOf(uint32_t group, int channelMask, uint32_t& streamGroup, uint16_t& port,
                           uint16_t& payloadType)
{
    const uint32_t srcId = uint32_t(m_srcId);
    tcSrcSignal src;
    const bool found = m_context.db.GetSignal(1, srcId, src);
    if (!found || src.GetStream(0).streamAddress == 0) {
        // The source has no stream record of its own: the answer decides.
        streamGroup = group;
        port = kDefaultPort;
        payloadType = kDefaultPayloadType;
        m_layout = LayoutForChannelMask(channelMask);
        return;
    }
    // An alias streams in its base's stream; a base missing from the database has none.
    tcSrcSignal base = src;
    // An alias base of 0 or the source's own id means the source is its own base. When the lookup
    // fails, the empty record replaces the copy of the source, so that the source's own address is
    // not taken for the base's.
    if (src.aliasBase != 0 && src.aliasBase != srcId &&
        !m_context.db.GetSignal(1, src.aliasBase, base))
        base = tcSrcSignal();
    streamGroup = base.GetStream(0).streamAddress;
    const int storedPort = m_context.db.GetStreamPort(1, srcId);
    const int storedType = m_context.db.GetStreamPayloadType(1, srcId);
    // Values out of range fall back to the defaults: port 0 or 70000 gives 50100. A payload type
    // of 0 is valid and kept, while 128 is too large for RTP's 7 bits and gives 100.
    port = storedPort > 0 && storedPort <= 0xFFFF ? uint16_t(storedPort) : kDefaultPort;
    payloadType = storedType >= 0 && storedType < 128 ? uint16_t(storedType) : kDefaultPayloadType;
    // The stream's width comes from the base, the width and offset from the source itself: a
    // source of width 2 at offset 4 in a base of width 8 gives {8, 2, 4}.
    m_layout = {base.width, src.width, src.GetStream(0).streamOffset};
}

void tcXpMonitor::slot_square_listen_response(int srcId, int streamAddress, int channelMask)
{
    qDebug("slot_square_listen_response()    srcid = %08X  streamId = %08X  channelMask = %d",
           unsigned(srcId), unsigned(streamAddress), channelMask);
    if (srcId != m_srcId) {
        qDebug("Crosspoint monitor listen got unexpected source id");
        return;
    }
    // Answers to the repeated requests end here, so the running receiver and layout stay as the
    // first answer set them. An answer that arrives after the panel was closed is dropped too.
    if (m_receiver || !isVisible())
        return;
    uint32_t group = 0;
    uint16_t port = kDefaultPort;
    uint16_t payloadType = kDefaultPayloadType;
    StreamOf(uint32_t(streamAddress), channelMask, group, port, payloadType);
    qDebug("m_stream_width = %d  m_src_width = %d  m_stream_offset = %d", m_layout.streamWidth,
           m_layout.srcWidth, m_layout.streamOffset);
    qDebug("nStreamMcAddr = %08X  nStreamPort = %d", group, port);

    // Held locally until Start succeeds, so that a failed start leaves m_receiver null and the
    // next answer can try again.
    auto receiver = std::make_unique<tcMulticastAudio>();
    // An address that does not parse as IPv4 is handed to the receiver as 0.
    const QHostAddress card(m_context.NicAddress());
    const uint32_t cardAddress =
        card.protocol() == QAbstractSocket::IPv4Protocol ? card.toIPv4Address() : 0;
    // A unit that knows no stream for the source (a missing alias base) answers group 0: that
    // is no stream to wait for.
    if (!receiver->Start(group, port, payloadType, cardAddress)) {
        m_listen->setText(QStringLiteral("Stream unknown"));
        return;
    }
    m_receiver = std::move(receiver);
    // The queued connection delivers each payload through the event loop on the panel's thread,
    // not inside the receiver's emit.
    connect(m_receiver.get(), &tcMulticastAudio::sig_audio_data, this,
            &tcXpMonitor::slot_audio_data, Qt::QueuedConnection);
    m_rerequest.start();
    StartOutput();
}

// Used for the first start and for a change of device. The volume is set beforehand so that the
// sound begins at the slider's level.
void tcXpMonitor::StartOutput()
{
    QString error;
    m_output->SetVolume(m_volume->value());
    if (m_output->Start(m_device, SampleRate(), error))
        return;
    // Nothing is written to a device that would misread it; the operator learns why.
    m_notSupported->setText(error);
    m_notSupported->show();
}

void tcXpMonitor::slot_audio_data(const QByteArray& payload)
{
    // The pointer refers to the payload's own buffer, which is sure to last only for this call.
    m_output->Play(reinterpret_cast<const uint8_t*>(payload.constData()), size_t(payload.size()),
                   m_layout);
}

// Also runs from the destructor and for a panel that never listened. The timer stops first so that
// no new request goes out, and the output stops before its source of data is removed. Once hidden,
// the visibility checks in the listen slots turn away late answers and clicks.
void tcXpMonitor::slot_btn_close()
{
    m_rerequest.stop();
    m_output->Stop();
    m_receiver.reset();
    for (tcSignalGroup* group : {&m_source, &m_destination}) {
        group->stereo->ClearMeters();
        group->pins->ClearMeters();
    }
    SavePreferences();
    hide();
}

// Only fills the fields of the shared preferences object, from which FillDevices of the next panel
// reads them. The device is kept by name, since its index may differ next time.
void tcXpMonitor::SavePreferences()
{
    tcPrefManager* prefs = m_context.prefs;
    if (prefs == nullptr)
        return;
    prefs->m_xpMonitorVolume = m_volume->value();
    prefs->m_xpMonitorDevice = m_device.deviceName();
    qDebug() << "device name:" << m_device.deviceName();
}

void tcXpMonitor::slot_device_changed(int index)
{
    qDebug() << "tcXpMonitor::slot_device_changed()"
             << "device before:" << m_device.deviceName();
    const QList<QAudioDeviceInfo> devices = QAudioDeviceInfo::availableDevices(QAudio::AudioOutput);
    // The list is fetched again, so the index may no longer fit; that case and -1 fall back to the
    // default device.
    m_device = index >= 0 && index < devices.size() ? devices[index]
                                                    : QAudioDeviceInfo::defaultOutputDevice();
    qDebug() << "device after:" << m_device.deviceName();
    // While nothing plays, storing the device is enough, as the next start uses it.
    if (m_output->IsStarted())
        StartOutput();
}

void tcXpMonitor::slot_volume_changed(int value)
{
    m_output->SetVolume(value);
}

// Keeps the panel inside its parent: at width 400 in a parent 1000 wide, x 700 becomes 600. Taking
// the maximum with 0 last lets the top left corner win when the panel is larger than its parent.
QPoint tcXpMonitor::Bounded(QPoint position) const
{
    if (parentWidget() == nullptr)
        return position;
    position.setX(std::max(0, std::min(position.x(), parentWidget()->width() - width())));
    position.setY(std::max(0, std::min(position.y(), parentWidget()->height() - height())));
    return position;
}

void tcXpMonitor::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && event->pos().y() < kDragBand) {
        m_dragging = true;
        // The grip point is kept in the panel's own coordinates, which mouseMoveEvent depends on.
        m_dragOrigin = event->pos();
    }
    event->ignore();
}

void tcXpMonitor::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
    event->ignore();
}

void tcXpMonitor::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging)
        move(Bounded(pos() + (event->pos() - m_dragOrigin)));
    event->ignore();
}

// Applies the bounds to every move, including the one in SetSource. The inner move raises this
// event again, and the comparison ends the recursion because a bounded position stays as it is.
void tcXpMonitor::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    const QPoint bounded = Bounded(pos());
    if (bounded != pos())
        move(bounded);
}

void tcXpMonitor::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor grey(64, 64, 64, 128);
    painter.setPen(grey);
    painter.setBrush(grey);
    // The outline is drawn along the outer edge, so without the one pixel less its right and
    // bottom lines would be cut off.
    painter.drawRoundedRect(QRect(0, 0, width() - 1, height() - 1), 12, 12);
}
