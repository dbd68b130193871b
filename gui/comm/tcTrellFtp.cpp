/*
 * Carries out FTP puts, gets and deletes one after another on a worker thread. The Send methods
 * append a command to the queue, and StartStep hands one step of the first command to the worker.
 * The worker's answer comes back to onCommandFinished, which moves to the next step, repeats the
 * failed one or ends the command and starts the next. The queue is used in this object's thread
 * alone: the worker gets copies.
 */
#include "gui/comm/tcTrellFtp.h"

#include "common/platform/PlainFile.h"
#include "gui/comm/tcFtpWorker.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QTemporaryFile>
#include <QThread>

#include <curl/curl.h>

#include <mutex>

namespace {

enum teFtpKind : int {
    kKindPut = 0,
    kKindGet = 1,
    kKindDelete = 2
};
// The order matters: a good answer adds one to the step, so a command runs 0, 1, 2, 3 and is done
// at 4. A new step belongs before kStepDone.
enum teFtpStep : int {
    kStepConnect = 0,
    kStepLogin = 1,
    kStepOperation = 2,
    kStepDisconnect = 3,
    kStepDone = 4,
    kStepFailed = 5
};

// libcurl's global set-up is shared by the whole process, so several clients must not each run it.
void InitCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

// An empty user or password leaves that part of the default account in place, independently of the
// other.
tcFtpAccount tcFtpAccount::WithLogin(const QString& user, const QString& password)
{
    tcFtpAccount account;
    if (!user.isEmpty())
        account.user = user;
    if (!password.isEmpty())
        account.password = password;
    return account;
}

// Makes no thread yet; StartStep does so with the first command.
tcTrellFtp::tcTrellFtp(QObject* parent) : QObject(parent)
{
    qRegisterMetaType<tcFtpStep>();
}

tcTrellFtp::~tcTrellFtp()
{
    if (m_thread == nullptr)
        return;
    // Called directly, since a queued call would wait behind the running step, and so would the
    // wait below. The worker is deleted after the thread has ended, when none of its code can
    // still be running. Commands left in the queue end without a signal.
    m_worker->Abort();
    m_thread->quit();
    m_thread->wait();
    delete m_worker;
}

// StartStep reads the address anew for each step, so a change also affects the remaining steps and
// retries of a command already under way.
void tcTrellFtp::setIpAddr(const QString& address)
{
    qDebug("tcTrellFtp::setIpAddr %s", qPrintable(address));
    m_ipAddr = address;
}

// The file is opened here just to find out early whether it can be. The worker gets the path, so
// the file must stay in place until the command ends. True means queued, not transferred.
bool tcTrellFtp::SendPutFile(const QString& remote, const QString& local)
{
    tcPlainFile file;
    if (file.Open(local) != tcPlainFile::teOpen::kOpened) {
        qDebug("TrellFTP: Unable to open the put file!");
        return false;
    }
    Queue(tcCommand{remote, kKindPut, kStepConnect, 0, local, nullptr});
    return true;
}

// Creates or empties the local file at once, even if other commands are waiting. Its old content
// is lost also when the transfer fails later.
bool tcTrellFtp::SendGetFile(const QString& local, const QString& remote, qint64 maxBytes)
{
    QFile file(local);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Truncate))
        return false;
    Queue(tcCommand{remote, kKindGet, kStepConnect, 0, local, nullptr, maxBytes});
    return true;
}

void tcTrellFtp::SendDeleteFile(const QString& remote)
{
    Queue(tcCommand{remote, kKindDelete, kStepConnect, 0, QString(), nullptr});
}

// Encodes in the system's local 8-bit encoding, which may not hold every character; SendPutBytes
// sends exact bytes.
bool tcTrellFtp::SendPutText(const QString& remote, const QString& text)
{
    return SendPutBytes(remote, text.toLocal8Bit());
}

bool tcTrellFtp::SendPutBytes(const QString& remote, const QByteArray& bytes)
{
    // One file per command: a text queued behind another never overwrites the one still waiting.
    auto file =
        std::make_shared<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/k7ftpXXXXXX.txt"));
    // Flushed because the worker reads the file by its name, and bytes still in this object's
    // buffer would be missing there.
    if (!file->open() || file->write(bytes) != bytes.size() || !file->flush()) {
        qDebug("Unable to write file!");
        return false;
    }
    // The command shares ownership of the temporary file, which Qt deletes with its last owner. It
    // therefore lasts through all retries and goes when the command leaves the queue.
    Queue(tcCommand{remote, kKindPut, kStepConnect, 0, file->fileName(), file});
    return true;
}

// Queued, so it takes its turn after the step now running; waiting commands stay in the queue.
void tcTrellFtp::close()
{
    qDebug("tcTrellFtp::close %s", qPrintable(m_ipAddr));
    if (m_worker != nullptr)
        QMetaObject::invokeMethod(m_worker, &tcFtpWorker::CloseConnection, Qt::QueuedConnection);
}

// Reaches the worker from this thread without queueing, so that it can act during a step. The
// queue is not cleared.
void tcTrellFtp::abort()
{
    if (m_worker != nullptr)
        m_worker->Abort();
}

void tcTrellFtp::Queue(tcCommand command)
{
    m_queue.append(std::move(command));
    // A size of one means that nothing was running. With more, the first command is in progress,
    // and starting here would send its step twice.
    if (m_queue.size() == 1)
        StartStep();
}

void tcTrellFtp::StartStep()
{
    if (m_thread == nullptr) {
        InitCurlOnce();
        m_thread = new QThread(this);
        m_thread->setObjectName(QStringLiteral("TrellFtp"));
        m_worker = new tcFtpWorker();
        m_worker->moveToThread(m_thread);
        // The queued connection brings the answer into this object's thread, which is why the
        // queue needs no lock.
        connect(m_worker, &tcFtpWorker::sig_step_finished, this, &tcTrellFtp::onCommandFinished,
                Qt::QueuedConnection);
        connect(m_worker, &tcFtpWorker::sig_progress, this, &tcTrellFtp::ftpDataTransferProgress,
                Qt::QueuedConnection);
        m_thread->start();
    }
    const tcCommand& command = m_queue.first();
    tcFtpStep step;
    step.step = command.step;
    step.kind = command.kind;
    step.host = m_ipAddr;
    step.port = m_account.port;
    step.user = m_account.user;
    step.password = m_account.password;
    step.remote = command.remote;
    step.local = command.local;
    step.connectTimeoutMs = m_account.connectTimeoutMs;
    step.stallSeconds = m_account.stallSeconds;
    step.maxBytes = command.maxBytes;
    // A new id for every attempt, retries included, lets onCommandFinished tell the current answer
    // from a late one.
    const int id = ++m_stepId;
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, id, step] { worker->RunStep(id, step); },
        Qt::QueuedConnection);
}

void tcTrellFtp::onCommandFinished(int id, int end)
{
    if (m_queue.isEmpty() || id != m_stepId)
        return;
    tcCommand& command = m_queue.first();
    if (end == tcFtpWorker::kEndTooLarge) {
        qDebug("TrellFTP: Command %s FAILED (larger than %lld bytes, not retried).",
               KindName(command.kind), static_cast<long long>(command.maxBytes));
        // Ends at once, since a repeat would meet the same limit; the error code tells the
        // receiver why.
        command.step = kStepFailed;
        command.error = kErrorTooLarge;
        QMetaObject::invokeMethod(m_worker, &tcFtpWorker::CloseConnection, Qt::QueuedConnection);
    } else if (end != tcFtpWorker::kEndDone) {
        qDebug("TrellFTP: %s FAILED (retry %d of %d).", KindName(command.kind), command.retries,
               kMaxRetries);
        // Repeats the failed step, not the whole command. The count belongs to the command and is
        // not reset by a good step: one failed connect and one failed login make two.
        if (command.retries < kMaxRetries) {
            ++command.retries;
        } else {
            qDebug("TrellFTP: Command %s FAILED (all retries failed).", KindName(command.kind));
            command.step = kStepFailed;
            QMetaObject::invokeMethod(m_worker, &tcFtpWorker::CloseConnection,
                                      Qt::QueuedConnection);
        }
    } else {
        qDebug("TrellFTP: Got Good %s Response", StepName(command.step));
        ++command.step;
    }
    if (command.step != kStepDone && command.step != kStepFailed) {
        StartStep();
        return;
    }
    // Copied out because removing the command below leaves the reference dangling.
    const int code = CodeOf(command.kind);
    const int error = command.error;
    const bool done = command.step == kStepDone;
    if (done)
        qDebug("Finished command %s", KindName(command.kind));
    m_queue.removeFirst();
    if (!m_queue.isEmpty())
        StartStep();
    // Last, since a receiver may queue the next command or delete this client.
    if (done)
        emit ftpCommandComplete(code);
    else
        emit ftpCommandError(code, error);
}

// Translates the internal kinds into the codes that the completion and error signals carry.
int tcTrellFtp::CodeOf(int kind)
{
    switch (kind) {
    case kKindPut:
        return kCodePut;
    case kKindGet:
        return kCodeGet;
    case kKindDelete:
        return kCodeRemove;
    default:
        return 0;
    }
}

const char* tcTrellFtp::KindName(int kind)
{
    switch (kind) {
    case kKindPut:
        return "File Put";
    case kKindGet:
        return "File Get";
    case kKindDelete:
        return "Remove";
    default:
        return "Unknown";
    }
}

// Done and failed have no text, since the step is logged before it advances.
const char* tcTrellFtp::StepName(int step)
{
    switch (step) {
    case kStepConnect:
        return "Connect";
    case kStepLogin:
        return "Login";
    case kStepOperation:
        return "Operation";
    case kStepDisconnect:
        return "Disconnect";
    default:
        return "Unknown";
    }
}
