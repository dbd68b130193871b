#pragma once

#include "gui/listen/ListenConversion.h"

#include <QAudio>
#include <QAudioDeviceInfo>
#include <QAudioFormat>
#include <QByteArray>
#include <QObject>
#include <QString>

#include <optional>

class QAudioOutput;
class QIODevice;

// The sample format of a negotiated output that ConvertListenPayload writes: signed
// little-endian stereo PCM of 16, 24 or 32 bits; none for anything else.
[[nodiscard]] std::optional<teListenSampleFormat> ListenSampleFormatOf(const QAudioFormat& format);

// Plays the listen stream on one output device: asks for 24-bit stereo at the stream's rate,
// takes the device's nearest format when that is not offered and converts to it, and refuses a
// device that offers no signed stereo PCM at that rate rather than write samples it would
// misread. Converted frames wait in a bounded buffer (tcListenBuffer); playing starts after the
// prebuffer and only whole periods are written. GUI thread only.
class tcListenOutput : public QObject
{
    Q_OBJECT

public:
    explicit tcListenOutput(QObject* parent = nullptr);
    ~tcListenOutput() override;
    tcListenOutput(const tcListenOutput&) = delete;
    tcListenOutput& operator=(const tcListenOutput&) = delete;

    // (Re)creates the output on `device` at `sampleRate`, prebuffering again. False, with
    // nothing playing and the reason in `error`, when the device has no format to convert to.
    [[nodiscard]] bool Start(const QAudioDeviceInfo& device, int sampleRate, QString& error);
    void Stop();
    bool IsStarted() const { return m_output != nullptr; }
    // Converts one payload of the stream and writes what the output takes now.
    void Play(const uint8_t* payload, size_t length, const tcListenLayout& layout);
    // 0 to 100.
    void SetVolume(int percent);

    QAudioFormat Format() const { return m_format; }
    const tcListenBuffer& Buffer() const { return m_buffer; }
    QAudioOutput* Output() const { return m_output; }

private slots:
    void slot_notified();
    void slot_state_changed(QAudio::State state);

private:
    void Write();

    QAudioFormat m_format;
    teListenSampleFormat m_sampleFormat = teListenSampleFormat::Int24;
    QAudioOutput* m_output = nullptr;
    // Returned by the output's start, owned by it; null when it gave none.
    QIODevice* m_push = nullptr;
    tcListenBuffer m_buffer;
    QByteArray m_converted;
    int m_volume = 0;
};
