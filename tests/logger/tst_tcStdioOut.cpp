#include "logger/tcStdioOut.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace {

// A pipe of one page that nobody reads until the test says so.
class tcStalledPipe
{
public:
    tcStalledPipe()
    {
        m_ok = ::pipe2(m_fds, O_CLOEXEC) == 0 && ::fcntl(m_fds[1], F_SETPIPE_SZ, 4096) > 0;
    }
    ~tcStalledPipe()
    {
        close_write();
        if (m_reader.joinable())
            m_reader.join();
        ::close(m_fds[0]);
    }

    bool ok() const { return m_ok; }
    int write_end() const { return m_fds[1]; }
    void close_write()
    {
        if (m_fds[1] >= 0)
            ::close(m_fds[1]);
        m_fds[1] = -1;
    }
    // Reads everything up to the end of the pipe on a thread of its own.
    void start_reading()
    {
        m_reader = std::thread([this] {
            char bytes[1024];
            ssize_t count = 0;
            while ((count = ::read(m_fds[0], bytes, sizeof bytes)) > 0) {
                const std::lock_guard<std::mutex> lock(m_mutex);
                m_text.append(bytes, static_cast<size_t>(count));
            }
        });
    }
    // What was read so far, while the reading goes on.
    std::string text_so_far()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_text;
    }
    // Once the write end is closed: what was read.
    std::string text()
    {
        close_write();
        if (m_reader.joinable())
            m_reader.join();
        return m_text;
    }

private:
    int m_fds[2] = {-1, -1};
    bool m_ok = false;
    std::thread m_reader;
    std::mutex m_mutex; // guards m_text while the reader runs
    std::string m_text;
};

} // namespace

class tst_tcStdioOut : public QObject
{
    Q_OBJECT

private slots:
    void stalledOutputDropsWholeLinesAndSaysSo();
    void stalledOutputDoesNotHoldTheEnd();
    void readOutputGetsEverything();
    void capturedBytesJoinTheOutput();
};

// Lines keep coming while nobody reads: no writer waits, the lines that went out are whole and in
// order, and a report counts the lines dropped before each line that follows them, and those
// dropped last at the end.
void tst_tcStdioOut::stalledOutputDropsWholeLinesAndSaysSo()
{
    constexpr int kLines = 2000;
    tcStalledPipe pipe;
    QVERIFY(pipe.ok());
    auto out = std::make_unique<tcStdioOut>(pipe.write_end(), 1024);
    QCOMPARE(out->start(), 0);

    std::atomic<bool> written{false};
    std::thread writer([&] {
        for (int i = 0; i < kLines; ++i)
            out->write(
                QByteArray("line ").append(QByteArray::number(i)).append('\n').toStdString());
        written = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(written.load(), 5000);
    writer.join();

    pipe.start_reading();
    out.reset();
    const QString text = QString::fromStdString(pipe.text());

    QStringList lines = text.split('\n');
    QCOMPARE(lines.takeLast(), QString());
    // Each report stands for exactly the lines missing where it is.
    const QRegularExpression report("^\\[(\\d+) lines dropped\\]$");
    int next = 0;
    int droppedLines = 0;
    for (const QString& line : lines) {
        const QRegularExpressionMatch dropped = report.match(line);
        if (dropped.hasMatch()) {
            QVERIFY(dropped.captured(1).toInt() > 0);
            next += dropped.captured(1).toInt();
            droppedLines += dropped.captured(1).toInt();
        } else {
            QCOMPARE(line, QString("line %1").arg(next));
            ++next;
        }
    }
    QCOMPARE(next, kLines);
    // Far more than the pipe and the queue hold went in while nothing read, so lines were dropped;
    // whether the last ones were too depends on how often the output thread ran meanwhile.
    QVERIFY2(droppedLines > 0, qPrintable(text));
}

void tst_tcStdioOut::stalledOutputDoesNotHoldTheEnd()
{
    tcStalledPipe pipe;
    QVERIFY(pipe.ok());
    QElapsedTimer timer;
    {
        tcStdioOut out(pipe.write_end());
        QCOMPARE(out.start(), 0);
        for (int i = 0; i < 10000; ++i)
            out.write("a line that nobody is going to read\n");
        timer.start();
    }
    QVERIFY2(timer.elapsed() < tcStdioOut::kDrainMs + 1000,
             QByteArray::number(timer.elapsed()).constData());
}

// A reader that keeps up loses nothing, and no report is made.
void tst_tcStdioOut::readOutputGetsEverything()
{
    tcStalledPipe pipe;
    QVERIFY(pipe.ok());
    pipe.start_reading();
    std::string expected;
    {
        tcStdioOut out(pipe.write_end(), 64 * 1024);
        QCOMPARE(out.start(), 0);
        for (int i = 0; i < 200; ++i) {
            const std::string line = "100% line %s " + std::to_string(i) + "\n";
            out.write(line);
            expected += line;
        }
    }
    QCOMPARE(QString::fromStdString(pipe.text()), QString::fromStdString(expected));
}

// Bytes that other code writes to the captured descriptor go out with the queued text, in the
// order they came, also those still waiting when the end comes.
void tst_tcStdioOut::capturedBytesJoinTheOutput()
{
    tcStalledPipe pipe;
    QVERIFY(pipe.ok());
    pipe.start_reading();
    int capture[2] = {-1, -1};
    QCOMPARE(::pipe2(capture, O_CLOEXEC | O_NONBLOCK), 0);
    {
        tcStdioOut out(pipe.write_end(), 64 * 1024, capture[0]);
        QCOMPARE(out.start(), 0);
        out.write("queued\n");
        QCOMPARE(::write(capture[1], "printed\n", 8), ssize_t(8));
        QTRY_COMPARE(QString::fromStdString(pipe.text_so_far()), QString("queued\nprinted\n"));
        QCOMPARE(::write(capture[1], "at the end\n", 11), ssize_t(11));
    }
    ::close(capture[1]);
    QCOMPARE(QString::fromStdString(pipe.text()), QString("queued\nprinted\nat the end\n"));
}

QTEST_GUILESS_MAIN(tst_tcStdioOut)
#include "tst_tcStdioOut.moc"
