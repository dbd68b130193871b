/*
 * Runs a Python FTP server as a child process and talks to it over three channels. Arguments set
 * it up at the start, its standard output carries one-line answers (READY with the port, AHEAD or
 * NOBODY), and a file in a temporary folder collects the paths fetched. SIGUSR1 is the one request
 * sent while it runs. Start must succeed before the port means anything, and Kill ends the process
 * but leaves the notes readable.
 */
#include "tests/support/tcFtpTestServer.h"

#include <QDeadlineTimer>
#include <QFile>

#include <csignal>

namespace {

// The Debian package python3-pyftpdlib installs into the system's Python, whatever python3 comes
// first on the path.
const char* const kPython = "/usr/bin/python3";

// Takes five arguments in this order: root, rate, rights, size flag, notes file. ftp_RETR closes
// the notes file before it passes the request on, so a path is on disk before any reply. After an
// answer sent ahead, the flag answered_ahead makes ftp_EPSV swallow exactly one request on that
// connection. Each print flushes, since standard output is a pipe and the C++ side waits for the
// line.
const char* const kScript = R"(
import logging, signal, socket, sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.ioloop import AsyncChat
from pyftpdlib.servers import FTPServer
logging.getLogger("pyftpdlib").addHandler(logging.NullHandler())
root, rate, rights, size, fetched = sys.argv[1:6]
rate = int(rate)
authorizer = DummyAuthorizer()
authorizer.add_user("square", "fenwik3", root, perm=rights)
logged_in = []
class Handler(FTPHandler):
    def ftp_RETR(self, file):
        with open(fetched, "a", encoding="utf-8") as notes:
            notes.write(self.fs.fs2ftp(file) + "\n")
        return FTPHandler.ftp_RETR(self, file)
    def on_login(self, username):
        logged_in.append(self)
    def on_disconnect(self):
        if self in logged_in:
            logged_in.remove(self)
    def ftp_EPSV(self, line):
        if getattr(self, "answered_ahead", False):
            self.answered_ahead = False
        else:
            FTPHandler.ftp_EPSV(self, line)
if size == "0":
    def refuse_size(self, path):
        self.respond("502 Command not implemented.")
    Handler.ftp_SIZE = refuse_size
Handler.authorizer = authorizer
if rate > 0:
    class Throttled(ThrottledDTPHandler):
        pass
    Throttled.read_limit = rate
    Throttled.write_limit = rate
    Handler.dtp_handler = Throttled
server = FTPServer(("127.0.0.1", 0), Handler)
# SIGUSR1 asks for a passive answer ahead. The signal only wakes the loop through a socket, so the
# answer goes out from the loop, never in the middle of sending another reply.
def answer_ahead():
    if not logged_in:
        print("NOBODY", flush=True)
        return
    FTPHandler.ftp_EPSV(logged_in[-1], "")
    logged_in[-1].answered_ahead = True
    print("AHEAD", flush=True)
class Wakeup(AsyncChat):
    def handle_read(self):
        if signal.SIGUSR1 in self.recv(64):
            answer_ahead()
woken, waker = socket.socketpair()
waker.setblocking(False)
signal.set_wakeup_fd(waker.fileno())
signal.signal(signal.SIGUSR1, lambda signum, frame: None)
Wakeup(woken)
print("READY", server.address[1], flush=True)
server.serve_forever()
)";

// Limits each wait separately, so Start may take up to twice this long: once for the process, once
// for its READY line.
constexpr int kStartMs = 15000;
const char* const kFetchedNotes = "fetched";

} // namespace

tcFtpTestServer::~tcFtpTestServer()
{
    Kill();
}

bool tcFtpTestServer::Start(const QString& root, int bytesPerSecond, const char* rights)
{
    const QString notes = m_notes.filePath(QLatin1String(kFetchedNotes));
    // Notes of an earlier run are removed first, so that Fetched counts from this start. Having no
    // such file is fine.
    if (!m_notes.isValid() || (QFile::exists(notes) && !QFile::remove(notes))) {
        m_error = QStringLiteral("no room to note the fetches: %1").arg(m_notes.errorString());
        return false;
    }
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QString::fromLatin1(kPython),
                    {QStringLiteral("-c"), QString::fromLatin1(kScript), root,
                     QString::number(bytesPerSecond), QString::fromLatin1(rights),
                     m_sizeAnswered ? QStringLiteral("1") : QStringLiteral("0"), notes});
    if (!m_process.waitForStarted(kStartMs)) {
        m_error = QStringLiteral("%1 does not start: %2").arg(kPython, m_process.errorString());
        return false;
    }
    const QDeadlineTimer deadline(kStartMs);
    QByteArray output;
    // Output can arrive in pieces, so it is gathered until a newline. The loop also ends when the
    // time is up or the process has exited, for example on a failed Python import.
    while (!output.contains('\n') && !deadline.hasExpired() &&
           m_process.state() == QProcess::Running) {
        if (m_process.waitForReadyRead(int(deadline.remainingTime())))
            output += m_process.readAllStandardOutput();
    }
    const QList<QByteArray> words = output.trimmed().split(' ');
    // A good answer such as "READY 40123" splits into two words, the second being the port the
    // system chose for port 0.
    if (words.size() != 2 || words[0] != "READY") {
        m_error = QStringLiteral("the FTP server did not come up (is python3-pyftpdlib "
                                 "installed? scripts/install-deps installs it): %1")
                      .arg(QString::fromLocal8Bit(output));
        Kill();
        return false;
    }
    m_port = quint16(words[1].toUInt());
    return true;
}

void tcFtpTestServer::Kill()
{
    // Makes a second call harmless, as when the destructor follows an explicit Kill.
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished(kStartMs);
}

bool tcFtpTestServer::AnswerPassiveAhead()
{
    // The state is checked first because processId is 0 without a running process, and kill with
    // pid 0 would signal the test's own process group.
    if (m_process.state() != QProcess::Running ||
        ::kill(pid_t(m_process.processId()), SIGUSR1) != 0)
        return false;
    const QDeadlineTimer deadline(kStartMs);
    // Start has already read the READY line, so the next line is the reply to this signal.
    while (!m_process.canReadLine() && !deadline.hasExpired() &&
           m_process.state() == QProcess::Running)
        m_process.waitForReadyRead(int(deadline.remainingTime()));
    // NOBODY, a timeout or a server that has died all give false here.
    return m_process.readLine().trimmed() == "AHEAD";
}

QStringList tcFtpTestServer::Fetched() const
{
    QFile notes(m_notes.filePath(QLatin1String(kFetchedNotes)));
    // The file first appears with the first fetch, so failing to open it gives an empty list.
    if (!notes.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(notes.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
