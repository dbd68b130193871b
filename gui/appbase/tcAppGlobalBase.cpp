#include "gui/appbase/tcAppGlobalBase.h"

#include "common/core/AppBrand.h"
#include "common/core/TextHelpers.h"

#include <QDateTime>
#include <QDebug>
#include <QTime>

#include <utility>

tcAppGlobalBase::tcAppGlobalBase(QObject* parent) : QObject(parent) {}

tcAppGlobalBase::~tcAppGlobalBase() = default;

void tcAppGlobalBase::DebugTrace(const QString& text)
{
    qDebug().noquote() << QStringLiteral("%1 %2").arg(
        QTime::currentTime().toString(QStringLiteral("hh::mm::ss:zzz")), text);
}

void tcAppGlobalBase::connect_splash_progress(QWidget& mainWindow)
{
    static_cast<void>(mainWindow);
}

void tcAppGlobalBase::slot_ShowProgressMsg(const QString& text, int percent)
{
    static_cast<void>(text);
    static_cast<void>(percent);
}

void tcAppGlobalBase::set_log_line_sender(tfLogLineSender sender)
{
    const std::lock_guard<std::mutex> lock(m_logSenderLock);
    m_logSender = std::move(sender);
}

QByteArray tcAppGlobalBase::log_line(const QDateTime& now, const QByteArray& tag,
                                     const char* message)
{
    QByteArray line =
        "000 \"GUI     \":" + now.toString(QStringLiteral("MM/dd/yyyy hh:mm:ss.zzz")).toLatin1() +
        ": Logger  : [" + tag + "] " + message;
    if (line.size() > kMaxLogLine)
        line.truncate(kMaxLogLine - 1);
    return line;
}

void tcAppGlobalBase::send_log_line(const QByteArray& tag, const char* message)
{
    const QByteArray line = log_line(QDateTime::currentDateTime(), tag, message);
    // Held while sending, so that the channel is not destroyed under the send.
    const std::lock_guard<std::mutex> lock(m_logSenderLock);
    if (m_logSender)
        static_cast<void>(m_logSender(line.constData()));
}

void tcAppGlobalBase::send_locator_log(const tcDynArray<tcString>& lines)
{
    for (int32_t i = 0; i < lines.count; ++i)
        send_log_line(QByteArray("loc:") + QByteArray::number(i).rightJustified(2, ' '),
                      lines.data[i].c_str());
}

bool tcAppGlobalBase::is_vxq_mode()
{
    return IsSecondBrand();
}

void tcAppGlobalBase::set_sig_dotted(bool dotted)
{
    if (dotted == m_sigDotted) {
        return;
    }
    m_sigDotted = dotted;
    emit sig_sigdotted_changed();
}

QString tcAppGlobalBase::width_text(uint32_t width)
{
    switch (width) {
    case 0:
        return QStringLiteral("LIO");
    case 1:
        return QStringLiteral("Mono");
    case 2:
        return QStringLiteral("Stereo");
    case 8:
        return QStringLiteral("Surround 5.1");
    default:
        return QString();
    }
}

QString tcAppGlobalBase::sig_id_text(uint32_t id) const
{
    return QString::fromStdString(m_sigDotted ? SigIdToDotted(id) : HexU32ToStr(id));
}

QString tcAppGlobalBase::make_sig_label(const tcSigDbRec& item, bool withId, bool withLocation,
                                        bool withWidth, bool summed) const
{
    const QString separator = QStringLiteral(" - ");
    QString label;
    if (withId) {
        label += sig_id_text(item.id);
    }
    if (!label.isEmpty()) {
        label += separator;
    }
    label += item.name;
    if (withLocation) {
        label += separator + item.location;
    }
    if (withWidth) {
        label += separator + width_text(item.width);
        if (item.width == 1 && summed) {
            label += QStringLiteral("Sum");
        }
    }
    return label;
}

QString tcAppGlobalBase::sig_label(const tcSigDbRec& item, bool summed) const
{
    switch (sig_label_style()) {
    case 1:
        return make_sig_label(item, false, true, false, summed);
    case 2:
        return make_sig_label(item, true, false, false, summed);
    case 3:
        return make_sig_label(item, false, false, true, summed);
    default:
        return make_sig_label(item, false, false, false, summed);
    }
}

QString tcAppGlobalBase::endpoint_id_text(bool source, uint32_t id) const
{
    if (id == 0xFFFF)
        return source ? QStringLiteral("No Source") : QStringLiteral("No Destination");
    return sig_id_text(id);
}
