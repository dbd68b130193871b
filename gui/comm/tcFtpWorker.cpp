#include "gui/comm/tcFtpWorker.h"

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
    return std::fread(buffer, size, count, static_cast<FILE*>(file));
}

size_t WriteFile(char* buffer, size_t size, size_t count, void* file)
{
    return std::fwrite(buffer, size, count, static_cast<FILE*>(file));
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
    if (m_handle != nullptr)
        curl_easy_cleanup(m_handle);
    m_handle = nullptr;
}

void tcFtpWorker::RunStep(int id, const tcFtpStep& step)
{
    m_abort.store(false);
    bool ok = true;
    switch (step.step) {
    case 0:
        ok = Connect(step);
        break;
    case 1:
        ok = Login(step);
        break;
    case 2:
        ok = Operate(step);
        break;
    case 3:
        // Cleaning up the handle says goodbye to the server.
        CloseConnection();
        break;
    default:
        break;
    }
    emit sig_step_finished(id, !ok);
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

bool tcFtpWorker::Perform(CURL* handle, const char* what)
{
    const CURLcode result = curl_easy_perform(handle);
    if (result == CURLE_OK)
        return true;
    qDebug("TrellFTP: %s: %s", what, curl_easy_strerror(result));
    return false;
}

// A connection of its own that only proves the unit answers and takes the account; it is closed
// at once, so the steps after it start from a clean connection.
bool tcFtpWorker::Connect(const tcFtpStep& step)
{
    CloseConnection();
    CURL* probe = curl_easy_init();
    if (probe == nullptr)
        return false;
    Prepare(probe, step, QString());
    curl_easy_setopt(probe, CURLOPT_CONNECT_ONLY, 1L);
    const bool ok = Perform(probe, "connect");
    curl_easy_cleanup(probe);
    return ok;
}

bool tcFtpWorker::Login(const tcFtpStep& step)
{
    if (m_handle == nullptr)
        m_handle = curl_easy_init();
    if (m_handle == nullptr)
        return false;
    Prepare(m_handle, step, QString());
    curl_easy_setopt(m_handle, CURLOPT_NOBODY, 1L);
    return Perform(m_handle, "login");
}

bool tcFtpWorker::Operate(const tcFtpStep& step)
{
    if (m_handle == nullptr)
        m_handle = curl_easy_init();
    if (m_handle == nullptr)
        return false;
    m_lastDone = -1;
    m_lastTotal = -1;
    const QByteArray local = QFile::encodeName(step.local);
    if (step.kind == 2) {
        Prepare(m_handle, step, QString());
        curl_easy_setopt(m_handle, CURLOPT_NOBODY, 1L);
        const QByteArray command = "DELE " + step.remote.toUtf8();
        curl_slist* commands = curl_slist_append(nullptr, command.constData());
        curl_easy_setopt(m_handle, CURLOPT_QUOTE, commands);
        const bool ok = Perform(m_handle, "remove");
        curl_easy_setopt(m_handle, CURLOPT_QUOTE, nullptr);
        curl_slist_free_all(commands);
        return ok;
    }
    // Every attempt reads the source from its start, or writes the destination from its start.
    const tcFilePtr file(std::fopen(local.constData(), step.kind == 0 ? "rb" : "wb"));
    if (!file) {
        qDebug("TrellFTP: cannot open %s", local.constData());
        return false;
    }
    Prepare(m_handle, step, step.remote);
    if (step.kind == 0) {
        curl_easy_setopt(m_handle, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(m_handle, CURLOPT_READFUNCTION, &ReadFile);
        curl_easy_setopt(m_handle, CURLOPT_READDATA, file.get());
        curl_easy_setopt(m_handle, CURLOPT_INFILESIZE_LARGE,
                         static_cast<curl_off_t>(QFile(step.local).size()));
        return Perform(m_handle, "put");
    }
    curl_easy_setopt(m_handle, CURLOPT_WRITEFUNCTION, &WriteFile);
    curl_easy_setopt(m_handle, CURLOPT_WRITEDATA, file.get());
    const bool ok = Perform(m_handle, "get");
    return std::fflush(file.get()) == 0 && ok;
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
