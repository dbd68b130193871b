#include "gui/appbase/tcAppGlobalBase.h"

#include "common/core/AppBrand.h"
#include "common/core/TextHelpers.h"
#include "common/core/tcSigCap.h"
#include "common/platform/NetworkAdapters.h"
#include "gui/appbase/QtServiceController.h"

#include <QDateTime>
#include <QDebug>
#include <QTime>

#include <utility>

namespace {

tcAppGlobalBase* g_appGlobal = nullptr;

} // namespace

tcAppGlobalBase* get_app_global()
{
    return g_appGlobal;
}

tcAppGlobalBase::tcAppGlobalBase(QObject* parent) : QObject(parent)
{
    Q_ASSERT(g_appGlobal == nullptr);
    g_appGlobal = this;
}

tcAppGlobalBase::~tcAppGlobalBase()
{
    if (g_appGlobal == this) {
        g_appGlobal = nullptr;
    }
}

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

void tcAppGlobalBase::set_nic(const QString& address, const QString& mac)
{
    if (address == m_nicAddress && mac == m_nicMac) {
        return;
    }
    m_nicAddress = address;
    m_nicMac = mac;
    emit sig_nic_changed();
}

bool tcAppGlobalBase::set_logger_udp_port(uint16_t port)
{
    static_cast<void>(port);
    return false;
}

bool tcAppGlobalBase::set_logger_max_files_sys(uint32_t count)
{
    static_cast<void>(count);
    return false;
}

bool tcAppGlobalBase::set_logger_max_filesize_sys(uint32_t size)
{
    static_cast<void>(size);
    return false;
}

bool tcAppGlobalBase::set_logger_max_files_lio(uint32_t count)
{
    static_cast<void>(count);
    return false;
}

bool tcAppGlobalBase::set_logger_max_filesize_lio(uint32_t size)
{
    static_cast<void>(size);
    return false;
}

std::vector<tcNetworkAdapter> tcAppGlobalBase::list_adapters() const
{
    return ListNetworkAdapters();
}

bool tcAppGlobalBase::restart_logger_service()
{
    const QString name = QLatin1String(kLoggerServiceName);
    QtServiceController controller(name);
    const auto tell = [this, &name](bool done, const char* step) {
        const QString text =
            QStringLiteral("The service \"%1\" %2 %3.")
                .arg(name, done ? QStringLiteral("was") : QStringLiteral("was not"),
                     QLatin1String(step));
        DebugTrace(text);
        emit sig_write_to_log(0, 0, text);
    };
    const bool stopped = controller.StopService();
    tell(stopped, "stopped");
    const bool started = controller.StartService();
    tell(started, "started");
    return stopped && started;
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
                                        bool withWidth) const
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
        if (item.width == 1 && tcSigCapGui(item.direction == 1, item.id, 1).HasFlag19Feature()) {
            label += QStringLiteral("Sum");
        }
    }
    return label;
}

QString tcAppGlobalBase::sig_label(const tcSigDbRec& item) const
{
    switch (sig_label_style()) {
    case 1:
        return make_sig_label(item, false, true, false);
    case 2:
        return make_sig_label(item, true, false, false);
    case 3:
        return make_sig_label(item, false, false, true);
    default:
        return make_sig_label(item, false, false, false);
    }
}

QString tcAppGlobalBase::endpoint_id_text(bool source, uint32_t id) const
{
    if (id == 0xFFFF)
        return source ? QStringLiteral("No Source") : QStringLiteral("No Destination");
    return sig_id_text(id);
}

QString tcAppGlobalBase::sig_label_by_id(bool source, uint32_t id) const
{
    tcSigDbRec item;
    return find_sig_item(source, id, item) ? sig_label(item) : endpoint_id_text(source, id);
}

namespace {

// `prefix` opens every text, `master` names the unit.
bool CheckMaster(const tcAppGlobalBase::tcMasterState& state, const QString& prefix,
                 const QString& master, QString& message)
{
    if (state.present)
        return true;
    if (!state.anyStarted) {
        message =
            prefix + QStringLiteral(" No Trells have been seen.  Please check NIC configuration. ");
    } else if (state.id != 0) {
        message = prefix + QStringLiteral(" %1 has not been seen. Please check NIC configuration. "
                                          "(id: %2)")
                               .arg(master)
                               .arg(state.id);
    } else {
        message = prefix + QStringLiteral(" %1 Trell Id is not known.  Please check NIC "
                                          "configuration. ")
                               .arg(master);
    }
    return false;
}

} // namespace

bool tcAppGlobalBase::check_route_master_info(QString& message) const
{
    return CheckMaster(route_master_state(), QStringLiteral("Unable to show information."),
                       QStringLiteral("Route Master"), message);
}

bool tcAppGlobalBase::check_clock_master_info(QString& message) const
{
    return CheckMaster(clock_master_state(), QStringLiteral("Information not available."),
                       QStringLiteral("Clock Master"), message);
}

QString tcAppGlobalBase::check_aes67_latency_resources(int latency) const
{
    const QString kind = latency == 48 ? QStringLiteral("1ms") : QStringLiteral("1/4ms");
    QString text =
        QStringLiteral("No resources available for AES67 %1 support.\n\n").arg(kind) +
        QStringLiteral("Please open the Latency Resources Tab in the System View to see which "
                       "Source signals are already ") +
        QStringLiteral("using AES67 %1 support or configure another Trell to offer alternate "
                       "latency support.\n\n")
            .arg(kind) +
        QStringLiteral("Trells that allow alternate latency:\n");
    for (const tcLatencyUnit& unit : latency_units()) {
        if (!unit.connected || !unit.info.IsCapableV367())
            continue;
        text +=
            (unit.oneMsSupport != 0 ? QStringLiteral("  %1 - Enabled\n") : QStringLiteral("  %1\n"))
                .arg(unit.name);
    }
    return text;
}

void tcAppGlobalBase::add_lio_function(uint16_t code, const std::string& name,
                                       uint8_t unconnectedState, bool shared)
{
    m_lioFunctions.SetUserName(code, name, unconnectedState, shared);
}

QString tcAppGlobalBase::GetLioFunctionName(uint16_t code) const
{
    return QString::fromStdString(m_lioFunctions.GetName(code));
}

bool tcAppGlobalBase::rename_lio_function(uint16_t code, const QString& name)
{
    const tcLioFuncEntry* entry = m_lioFunctions.Lookup(code);
    if (entry == nullptr)
        return false;
    m_lioFunctions.SetUserName(code, name.toStdString(), entry->unconnectedState, entry->shared);
    return true;
}

void tcAppGlobalBase::add_assoc_connection(const tcAssociatedConnections& record)
{
    m_salvoTable.AddAssocConnections(record);
}

void tcAppGlobalBase::del_assoc_connection(uint32_t triggerDstId, uint32_t triggerSrcId)
{
    m_salvoTable.DelAssocConnections(triggerDstId, triggerSrcId);
}

void tcAppGlobalBase::set_assoc_connections(const std::list<tcAssociatedConnections>& records)
{
    m_salvoTable.SetAssocConnections(records);
}
