#include "tests/support/tcFtpTestServer.h"

#include <QDeadlineTimer>
#include <QFile>

namespace {

// The Debian package python3-pyftpdlib installs into the system's Python, whatever python3 comes
// first on the path.
const char* const kPython = "/usr/bin/python3";

const char* const kScript = R"(
import logging, sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer
logging.getLogger("pyftpdlib").addHandler(logging.NullHandler())
root, rate, rights, size, fetched = sys.argv[1:6]
rate = int(rate)
authorizer = DummyAuthorizer()
authorizer.add_user("square", "fenwik3", root, perm=rights)
class Handler(FTPHandler):
    def ftp_RETR(self, file):
        with open(fetched, "a", encoding="utf-8") as notes:
            notes.write(self.fs.fs2ftp(file) + "\n")
        return FTPHandler.ftp_RETR(self, file)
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
print("READY", server.address[1], flush=True)
server.serve_forever()
)";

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
    while (!output.contains('\n') && !deadline.hasExpired() &&
           m_process.state() == QProcess::Running) {
        if (m_process.waitForReadyRead(int(deadline.remainingTime())))
            output += m_process.readAllStandardOutput();
    }
    const QList<QByteArray> words = output.trimmed().split(' ');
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
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished(kStartMs);
}

QStringList tcFtpTestServer::Fetched() const
{
    QFile notes(m_notes.filePath(QLatin1String(kFetchedNotes)));
    if (!notes.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(notes.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
