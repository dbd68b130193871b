#pragma once

#include "gui/listen/ListenConversion.h"
#include "gui/widgets/tcPageContext.h"

#include <QAudioDeviceInfo>
#include <QByteArray>
#include <QPoint>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;
class QToolButton;
class tcListenOutput;
class tcMeter8PinWidget;
class tcMeterOnlyWidget;
class tcMulticastAudio;

// The listen monitor: a panel floating over the crosspoint dialog that shows one source and one
// destination with their meters and plays the source on a PC output device. Listen asks the
// source's unit for its stream; the answer names the group and the source's place in it, and the
// panel receives the stream (tcMulticastAudio), converts it and plays it (tcListenOutput),
// asking again every 10 s while it listens. A panel serves one source: the main window makes a
// new one for the next. GUI thread only.
class tcXpMonitor : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kRerequestMs = 10000;

    // Everything `context` names outlives the monitor.
    tcXpMonitor(const tcPageContext& context, QWidget* parent);
    ~tcXpMonitor() override;
    tcXpMonitor(const tcXpMonitor&) = delete;
    tcXpMonitor& operator=(const tcXpMonitor&) = delete;

    // -1 for either id leaves its group hidden; `position` is global.
    void SetSource(int srcId, int dstId, const QPoint& position);
    // How often the request is repeated while listening; tests shorten it.
    void SetRerequestInterval(int ms) { m_rerequest.setInterval(ms); }
    void SavePreferences();

    bool IsListening() const { return m_receiver != nullptr; }
    tcMulticastAudio* Receiver() const { return m_receiver.get(); }
    tcListenOutput& Output() const { return *m_output; }
    const tcListenLayout& Layout() const { return m_layout; }
    QAudioDeviceInfo Device() const { return m_device; }

signals:
    void sig_send_listen_request(int trellId, int srcId);

public slots:
    // From the unit's listen response: the source, the stream's group (host order) and the
    // channel mask.
    void slot_square_listen_response(int srcId, int streamAddress, int channelMask);
    void slot_btn_close();
    void slot_btn_listen();
    void slot_device_changed(int index);
    void slot_volume_changed(int value);
    void slot_audio_data(const QByteArray& payload);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    struct tcSignalGroup
    {
        QGroupBox* box = nullptr;
        QLabel* name = nullptr;
        QLabel* id = nullptr;
        QLabel* meterNotAvail = nullptr;
        tcMeterOnlyWidget* stereo = nullptr;
        tcMeter8PinWidget* pins = nullptr;
    };

    void BuildForm(const tcPageContext& context);
    tcSignalGroup BuildSignalGroup(const QString& kind, const QString& title,
                                   const tcPageContext& context);
    void FillDevices();
    // Shows the group of one signal; direction 1 source, 0 destination.
    void ShowSignal(tcSignalGroup& group, uint32_t id, int direction, uint8_t width, bool hasMeter);
    bool IsListenSupported(uint32_t srcId) const;
    int SampleRate() const;
    // Where the source lies in its stream and where the stream is sent.
    void StreamOf(uint32_t group, int channelMask, uint32_t& streamGroup, uint16_t& port,
                  uint16_t& payloadType);
    void StartOutput();
    QPoint Bounded(QPoint position) const;

    const tcPageContext m_context;
    int m_srcId = 0xFFFF;
    int m_dstId = 0xFFFF;
    tcListenLayout m_layout;
    bool m_dragging = false;
    QPoint m_dragOrigin;
    std::unique_ptr<tcMulticastAudio> m_receiver;
    QTimer m_rerequest;
    QAudioDeviceInfo m_device;
    tcListenOutput* m_output = nullptr;

    QToolButton* m_close = nullptr;
    tcSignalGroup m_source;
    tcSignalGroup m_destination;
    QGroupBox* m_listenGroup = nullptr;
    QLabel* m_notSupported = nullptr;
    QComboBox* m_devices = nullptr;
    QPushButton* m_listen = nullptr;
    QLabel* m_volumeLabel = nullptr;
    QSlider* m_volume = nullptr;
};
