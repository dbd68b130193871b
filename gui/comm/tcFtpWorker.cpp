#include "gui/comm/tcFtpWorker.h"

#include "common/platform/PlainFile.h"
#include "gui/comm/tcCurlSession.h"

#include <QByteArray>
#include <QDebug>
#include <QFile>

#include <curl/curl.h>

#include <cstdio>
#include <memory>

namespace {

QByteArray Url(const tcFtpStep& step, const QString& path)
{
    // With the no-CWD method libcurl hands the path after the host's slash to the server as it
    // stands, so "/a/b" stays absolute and "b" relative to the log-in folder.
    return "ftp://" + step.host.toUtf8() + ":" + QByteArray::number(step.port) + "/" +
           QByteArray(path.toUtf8()).toPercentEncoding("/");
}

size_t ReadFile(char* buffer, size_t size, size_t count, void* file)
{
    const qint64 got = static_cast<QFile*>(file)->read(buffer, qint64(size * count));
    return got < 0 ? size_t(CURL_READFUNC_ABORT) : size_t(got);
}

// Where a fetch writes, and how much it may.
struct tcFetchSink
{
    FILE* file = nullptr;
    qint64 written = 0;
    // -1: no limit.
    qint64 limit = -1;
    bool tooLarge = false;
};

// libcurl does not hold a transfer to CURLOPT_MAXFILESIZE_LARGE while it runs, nor when the server
// does not announce the size: the limit is kept here, before a byte past it is written.
size_t WriteFetched(char* buffer, size_t size, size_t count, void* data)
{
    auto* sink = static_cast<tcFetchSink*>(data);
    const size_t bytes = size * count;
    if (sink->limit >= 0 && qint64(bytes) > sink->limit - sink->written) {
        sink->tooLarge = true;
        // Fewer bytes taken than given: libcurl ends the transfer with CURLE_WRITE_ERROR.
        return 0;
    }
    const size_t written = std::fwrite(buffer, 1, bytes, sink->file);
    sink->written += qint64(written);
    return written;
}

// libcurl's result, written to the debug output when it is a failure.
CURLcode Perform(tcCurlSession& session, const char* what)
{
    const CURLcode result = session.Perform();
    if (result != CURLE_OK)
        qDebug("TrellFTP: %s: %s", what, curl_easy_strerror(result));
    return result;
}

struct tcFileCloser
{
    void operator()(FILE* file) const { std::fclose(file); }
};
using tcFilePtr = std::unique_ptr<FILE, tcFileCloser>;

} // namespace

tcFtpWorker::tcFtpWorker() = default;

tcFtpWorker::~tcFtpWorker()
{
    CloseConnection();
}

void tcFtpWorker::CloseConnection()
{
    m_session.reset();
}

void tcFtpWorker::RunStep(int id, const tcFtpStep& step)
{
    m_abort.store(false);
    teEnd end = kEndDone;
    switch (step.step) {
    case 0:
        end = Connect(step) ? kEndDone : kEndFailed;
        break;
    case 1:
        end = Login(step) ? kEndDone : kEndFailed;
        break;
    case 2:
        end = Operate(step);
        break;
    case 3:
        // Closing the session says goodbye to the server.
        CloseConnection();
        break;
    default:
        break;
    }
    emit sig_step_finished(id, end);
}

void tcFtpWorker::Prepare(CURL* handle, const tcFtpStep& step, const QString& path)
{
    curl_easy_reset(handle);
    curl_easy_setopt(handle, CURLOPT_URL, Url(step, path).constData());
    curl_easy_setopt(handle, CURLOPT_USERNAME, step.user.toUtf8().constData());
    curl_easy_setopt(handle, CURLOPT_PASSWORD, step.password.toUtf8().constData());
    curl_easy_setopt(handle, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_NOCWD));
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, long(step.connectTimeoutMs));
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, long(step.stallSeconds));
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &tcFtpWorker::OnProgress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, this);
}

// A connection of its own that only proves the unit answers and takes the account; it is closed
// at once, so the steps after it start from a clean connection.
bool tcFtpWorker::Connect(const tcFtpStep& step)
{
    CloseConnection();
    tcCurlSession probe;
    if (!probe.ok())
        return false;
    Prepare(probe.handle(), step, QString());
    curl_easy_setopt(probe.handle(), CURLOPT_CONNECT_ONLY, 1L);
    return Perform(probe, "connect") == CURLE_OK;
}

bool tcFtpWorker::OpenSession()
{
    if (m_session == nullptr)
        m_session = std::make_unique<tcCurlSession>();
    if (m_session->ok())
        return true;
    m_session.reset();
    return false;
}

bool tcFtpWorker::Login(const tcFtpStep& step)
{
    if (!OpenSession())
        return false;
    CURL* handle = m_session->handle();
    Prepare(handle, step, QString());
    curl_easy_setopt(handle, CURLOPT_NOBODY, 1L);
    return Perform(*m_session, "login") == CURLE_OK;
}

tcFtpWorker::teEnd tcFtpWorker::Operate(const tcFtpStep& step)
{
    if (!OpenSession())
        return kEndFailed;
    CURL* handle = m_session->handle();
    m_lastDone = -1;
    m_lastTotal = -1;
    const QByteArray local = QFile::encodeName(step.local);
    if (step.kind == 2) {
        Prepare(handle, step, QString());
        curl_easy_setopt(handle, CURLOPT_NOBODY, 1L);
        const QByteArray command = "DELE " + step.remote.toUtf8();
        curl_slist* commands = curl_slist_append(nullptr, command.constData());
        curl_easy_setopt(handle, CURLOPT_QUOTE, commands);
        const bool ok = Perform(*m_session, "remove") == CURLE_OK;
        curl_easy_setopt(handle, CURLOPT_QUOTE, nullptr);
        curl_slist_free_all(commands);
        return ok ? kEndDone : kEndFailed;
    }
    // Every attempt reads the source from its start, or writes the destination from its start.
    if (step.kind == 0) {
        // The source may be a file the operator chose: never one whose open or reads might wait.
        QFile source;
        if (OpenPlainFile(source, step.local) != tcPlainFile::teOpen::kOpened) {
            qDebug("TrellFTP: cannot open %s as a plain file", local.constData());
            return kEndFailed;
        }
        Prepare(handle, step, step.remote);
        curl_easy_setopt(handle, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(handle, CURLOPT_READFUNCTION, &ReadFile);
        curl_easy_setopt(handle, CURLOPT_READDATA, &source);
        curl_easy_setopt(handle, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(source.size()));
        return Perform(*m_session, "put") == CURLE_OK ? kEndDone : kEndFailed;
    }
    const tcFilePtr file(std::fopen(local.constData(), "wb"));
    if (!file) {
        qDebug("TrellFTP: cannot open %s", local.constData());
        return kEndFailed;
    }
    Prepare(handle, step, step.remote);
    tcFetchSink sink;
    sink.file = file.get();
    sink.limit = step.maxBytes;
    // A size the server announces ends the fetch before a byte moves.
    if (step.maxBytes >= 0)
        curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(step.maxBytes));
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &WriteFetched);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &sink);
    const CURLcode result = Perform(*m_session, "get");
    if (result == CURLE_FILESIZE_EXCEEDED || sink.tooLarge) {
        qDebug("TrellFTP: get: %s is larger than %lld bytes", qPrintable(step.remote),
               static_cast<long long>(step.maxBytes));
        return kEndTooLarge;
    }
    return std::fflush(file.get()) == 0 && result == CURLE_OK ? kEndDone : kEndFailed;
}

// Called by libcurl in this thread; a non-zero return ends the transfer as aborted.
int tcFtpWorker::OnProgress(void* self, long long dlTotal, long long dlNow, long long ulTotal,
                            long long ulNow)
{
    auto* worker = static_cast<tcFtpWorker*>(self);
    const bool upload = ulTotal > 0 || ulNow > 0;
    const qint64 done = upload ? ulNow : dlNow;
    const qint64 total = upload ? ulTotal : dlTotal;
    if ((done != worker->m_lastDone || total != worker->m_lastTotal) && (done > 0 || total > 0)) {
        worker->m_lastDone = done;
        worker->m_lastTotal = total;
        emit worker->sig_progress(done, total);
    }
    return worker->m_abort.load() ? 1 : 0;
}
