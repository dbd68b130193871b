/*
 * Feeds received audio to a Qt output device. Start settles a format, resets the buffer to its
 * frame size and opens the output; Play then converts each payload to that format, appends it to
 * the buffer and calls Write. Write also runs on the output's notify signal, so buffered frames
 * move on between payloads. Stop tears the output down, and Start calls it first, so there is at
 * most one output at a time.
 */
#include "gui/crosspoint/tcListenOutput.h"

#include <QAudioOutput>
#include <QDebug>

namespace {

QAudioFormat WantedFormat(int sampleRate)
{
    QAudioFormat format;
    format.setSampleRate(sampleRate);
    format.setChannelCount(2);
    format.setSampleSize(24);
    format.setCodec(QStringLiteral("audio/pcm"));
    format.setByteOrder(QAudioFormat::LittleEndian);
    format.setSampleType(QAudioFormat::SignedInt);
    return format;
}

} // namespace

std::optional<teListenSampleFormat> ListenSampleFormatOf(const QAudioFormat& format)
{
    if (format.codec() != QLatin1String("audio/pcm") || format.channelCount() != 2 ||
        format.byteOrder() != QAudioFormat::LittleEndian ||
        format.sampleType() != QAudioFormat::SignedInt)
        return std::nullopt;
    switch (format.sampleSize()) {
    case 16:
        return teListenSampleFormat::Int16;
    case 24:
        return teListenSampleFormat::Int24;
    case 32:
        return teListenSampleFormat::Int32;
    default:
        return std::nullopt;
    }
}

tcListenOutput::tcListenOutput(QObject* parent) : QObject(parent) {}

tcListenOutput::~tcListenOutput()
{
    Stop();
}

bool tcListenOutput::Start(const QAudioDeviceInfo& device, int sampleRate, QString& error)
{
    // Done before the format check, so a refused device also leaves nothing playing.
    Stop();
    QAudioFormat format = WantedFormat(sampleRate);
    if (!device.isFormatSupported(format)) {
        qDebug() << "Default format not supported - trying to use nearest";
        qDebug() << "format:" << format;
        format = device.nearestFormat(format);
        qDebug() << "Nearest format:" << format;
    }
    const std::optional<teListenSampleFormat> sampleFormat = ListenSampleFormatOf(format);
    // The nearest format may have another rate. Nothing here resamples, so a device offering only
    // 48000 Hz is refused for a 44100 Hz stream.
    if (!sampleFormat || format.sampleRate() != sampleRate) {
        error =
            QStringLiteral("%1 cannot play %2 Hz stereo.").arg(device.deviceName()).arg(sampleRate);
        return false;
    }
    m_format = format;
    m_sampleFormat = *sampleFormat;
    // The frame size depends on the negotiated sample format, so the reset must follow it and
    // precede the first Play.
    m_buffer.Reset(ListenFrameBytes(m_sampleFormat));
    qDebug() << "tcXpMonitor::create_audio_output()" << m_format;
    m_output = new QAudioOutput(device, m_format, this);
    // The stored volume starts at 0, so the output is silent until SetVolume has been called.
    m_output->setVolume(m_volume / 100.0);
    // Connected before start() so that its first state change is seen; the slot uses m_output,
    // which is already set.
    connect(m_output, &QAudioOutput::notify, this, &tcListenOutput::slot_notified);
    connect(m_output, &QAudioOutput::stateChanged, this, &tcListenOutput::slot_state_changed);
    m_push = m_output->start();
    if (m_push == nullptr)
        qDebug("tcXpMonitor::create_audio_output() - m_io_device is NULL");
    return true;
}

void tcListenOutput::Stop()
{
    // The push device belongs to the output and dies with it, so the pointer is dropped first.
    m_push = nullptr;
    if (m_output == nullptr)
        return;
    // stop() can emit stateChanged, whose slot dereferences m_output, so the pointer is cleared
    // only afterwards.
    m_output->stop();
    delete m_output;
    m_output = nullptr;
}

void tcListenOutput::Play(const uint8_t* payload, size_t length, const tcListenLayout& layout)
{
    if (m_output == nullptr)
        return;
    m_converted.resize(0);
    ConvertListenPayload(payload, length, layout, m_sampleFormat, m_converted);
    m_buffer.Append(m_converted);
    Write();
}

void tcListenOutput::SetVolume(int percent)
{
    m_volume = percent;
    if (m_output != nullptr)
        m_output->setVolume(percent / 100.0);
}

void tcListenOutput::Write()
{
    // A stopped output takes nothing, and the frames stay in the buffer.
    if (m_output == nullptr || m_output->state() == QAudio::StoppedState)
        return;
    const QByteArray data = m_buffer.Take(m_output->bytesFree(), m_output->periodSize());
    // Without a device to push to, the data go in whole periods all the same.
    if (m_push != nullptr && !data.isEmpty())
        m_push->write(data);
}

void tcListenOutput::slot_notified()
{
    qDebug() << " tcXpMonitor::slot_notified()"
             << "bytesFree = " << m_output->bytesFree()
             << "elapsedUSecs = " << m_output->elapsedUSecs()
             << "processedUSecs = " << m_output->processedUSecs();
    Write();
}

void tcListenOutput::slot_state_changed(QAudio::State state)
{
    // Applies the stored percentage again at each state change, so 50 is set as 0.5.
    m_output->setVolume(m_volume / 100.0);
    qDebug() << "tcXpMonitor::slot_state_changed()"
             << "state = " << state;
}
