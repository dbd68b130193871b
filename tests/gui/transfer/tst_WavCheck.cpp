// The clip file check over files built byte by byte: what passes, each refusal with its text,
// headers cut at every field, chunk sizes that lie, the limit on chunks walked, and chosen names
// that are no plain file.
#include "common/platform/PlainFile.h"
#include "gui/transfer/WavCheck.h"
#include "tests/support/FileBytes.h"
#include "tests/support/WavBytes.h"
#include "tests/support/WriterlessFifo.h"

#include <QBuffer>
#include <QtTest>

namespace {

const QString kPath = QStringLiteral("/clips/x.wav");

QString Refusal(const char* text, const QString& path = kPath)
{
    return QString::fromLatin1(text).arg(path);
}

QString Refusal(const char* text, int value)
{
    return QString::fromLatin1(text).arg(value).arg(kPath);
}

const QString kRiff = Refusal("RIFF tag not found! Invalid wav file!\n\nFile: %1");
const QString kWave = Refusal("WAV tag not found! Invalid wav file!\n\nFile: %1");
const QString kPcm = Refusal("Invalid wav: Only uncompressed PCM audio is supported.\n\nFile: %1");
const QString kNoFmt =
    Refusal("Error: WAV file invalid - missing or incomplete 'fmt ' chunk!\n\nFile: %1");
const QString kNoData = Refusal("Error: WAV file invalid - could not find 'data' tag!\n\nFile: %1");

QString Channels(int n)
{
    return Refusal("Error: Unsupported number of channels in file: %1 Max Supported: 2\n\nFile: %2",
                   n);
}

QString Rate(int n)
{
    return Refusal("Error: Sample Rate %1 is not supported!\n\nFile: %2", n);
}

QString Bits(int n)
{
    return Refusal("Error: Unsupported bits per sample %1, only 16 bit is supported!\n\nFile: %2",
                   n);
}

tcWavFormat Format(quint16 format, quint16 channels, quint32 rate, quint16 bits)
{
    return tcWavFormat{format, channels, rate, bits};
}

// fmt, then `fillers` empty JUNK chunks, then data: data is chunk fillers + 2 of the walk.
QByteArray WithFillers(int fillers)
{
    QList<QByteArray> chunks{WavFmtChunk()};
    for (int i = 0; i < fillers; ++i)
        chunks << WavChunk("JUNK", {});
    chunks << WavChunk("data", "\1\2\3\4");
    return WavFile(chunks);
}

QString Check(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return QStringLiteral("<buffer>");
    return CheckWavDevice(buffer, kPath);
}

} // namespace

class tst_WavCheck : public QObject
{
    Q_OBJECT

private slots:
    void formats_data();
    void formats();
    void layouts_data();
    void layouts();
    void cutShort_data();
    void cutShort();
    void chunkLimit_data();
    void chunkLimit();
    void fileSizeAndOpen();
    void sizePast4GiB();
};

void tst_WavCheck::formats_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("refusal");

    QTest::newRow("48k stereo 16") << CanonicalWav(Format(1, 2, 48000, 16), 400) << QString();
    QTest::newRow("44.1k mono 16") << CanonicalWav(Format(1, 1, 44100, 16), 400) << QString();
    QTest::newRow("empty data") << CanonicalWav() << QString();
    QTest::newRow("22050 Hz") << CanonicalWav(Format(1, 2, 22050, 16)) << Rate(22050);
    QTest::newRow("48001 Hz") << CanonicalWav(Format(1, 2, 48001, 16)) << Rate(48001);
    QTest::newRow("44099 Hz") << CanonicalWav(Format(1, 2, 44099, 16)) << Rate(44099);
    QTest::newRow("44101 Hz") << CanonicalWav(Format(1, 2, 44101, 16)) << Rate(44101);
    QTest::newRow("47999 Hz") << CanonicalWav(Format(1, 2, 47999, 16)) << Rate(47999);
    QTest::newRow("96 kHz") << CanonicalWav(Format(1, 2, 96000, 16)) << Rate(96000);
    QTest::newRow("24 bit") << CanonicalWav(Format(1, 2, 48000, 24)) << Bits(24);
    QTest::newRow("8 bit") << CanonicalWav(Format(1, 2, 48000, 8)) << Bits(8);
    QTest::newRow("15 bit") << CanonicalWav(Format(1, 2, 48000, 15)) << Bits(15);
    QTest::newRow("17 bit") << CanonicalWav(Format(1, 2, 48000, 17)) << Bits(17);
    QTest::newRow("3 channels") << CanonicalWav(Format(1, 3, 48000, 16)) << Channels(3);
    QTest::newRow("0 channels") << CanonicalWav(Format(1, 0, 48000, 16)) << Channels(0);
    QTest::newRow("float") << CanonicalWav(Format(3, 2, 48000, 32)) << kPcm;
    QTest::newRow("extensible") << CanonicalWav(Format(0xFFFE, 2, 48000, 16)) << kPcm;
    // The order of the checks decides the text when several fields are wrong.
    QTest::newRow("float 3ch 22050 24") << CanonicalWav(Format(3, 3, 22050, 24)) << kPcm;
    QTest::newRow("3ch 22050 24") << CanonicalWav(Format(1, 3, 22050, 24)) << Channels(3);
    QTest::newRow("22050 24") << CanonicalWav(Format(1, 2, 22050, 24)) << Rate(22050);
    QTest::newRow("riff lower case")
        << WavFile({WavFmtChunk(), WavChunk("data", {})}, "riff") << kRiff;
    QTest::newRow("RIFX") << WavFile({WavFmtChunk(), WavChunk("data", {})}, "RIFX") << kRiff;
    QTest::newRow("wave lower case")
        << WavFile({WavFmtChunk(), WavChunk("data", {})}, "RIFF", "wave") << kWave;
    QTest::newRow("not a wav") << QByteArray(100, 'x') << kRiff;
}

void tst_WavCheck::formats()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, refusal);
    QCOMPARE(Check(bytes), refusal);
}

void tst_WavCheck::layouts_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("refusal");

    const QByteArray data = WavChunk("data", "\1\2\3\4");
    const QByteArray info = WavChunk("LIST", "INFOISFT\x0e\0\0\0Lavf59.27.100\0");
    // As an ffmpeg-style writer lays a file out: a LIST chunk between fmt and data.
    QTest::newRow("LIST before data") << WavFile({WavFmtChunk(), info, data}) << QString();
    QTest::newRow("odd LIST, padded")
        << WavFile({WavFmtChunk(), WavChunk("LIST", "abc"), data}) << QString();
    QTest::newRow("fmt 18 + fact")
        << WavFile({WavFmtChunk({}, QByteArray(2, '\0')), WavChunk("fact", "\0\0\0\0"), data})
        << QString();
    QTest::newRow("JUNK before fmt")
        << WavFile({WavChunk("JUNK", QByteArray(28, '\0')), WavFmtChunk(), data}) << QString();
    // A refused format is refused wherever its chunk stands.
    QTest::newRow("24 bit after JUNK")
        << WavFile({WavChunk("JUNK", "ab"), WavFmtChunk(Format(1, 2, 48000, 24)), data})
        << Bits(24);
    QTest::newRow("data before fmt") << WavFile({data, WavFmtChunk()}) << kNoFmt;
    QTest::newRow("no fmt") << WavFile({WavChunk("LIST", "abcd"), data}) << kNoFmt;
    QTest::newRow("fmt of 15 bytes")
        << WavFile({WavChunk("fmt ", WavFmtChunk().mid(8, 15)), data}) << kNoFmt;
    QTest::newRow("no data") << WavFile({WavFmtChunk(), info}) << kNoData;
    QTest::newRow("data in lower case")
        << WavFile({WavFmtChunk(), WavChunk("DATA", "ab")}) << kNoData;
    // "data" inside another chunk's body is no chunk: the walk steps over it.
    QTest::newRow("data inside LIST")
        << WavFile({WavFmtChunk(), WavChunk("LIST", data)}) << kNoData;
    // A chunk that claims more than the file holds ends the walk.
    QTest::newRow("LIST past the end")
        << WavFile({WavFmtChunk(), WavChunk("LIST", "ab", 1000)}) << kNoData;
    QTest::newRow("LIST of 0xFFFFFFFE")
        << WavFile({WavFmtChunk(), WavChunk("LIST", "ab", 0xFFFFFFFE), data}) << kNoData;
    // 36 + 8 + 0xFFFFFFFF + 1 pad lands on 44 only in 32-bit arithmetic, where the body holds
    // a "data" header.
    QTest::newRow("size wrapping to its own body")
        << WavFile({WavFmtChunk(), WavChunk("LIST", data, 0xFFFFFFFF)}) << kNoData;
    // The samples may be fewer than "data" states: the unit plays what is there.
    QTest::newRow("data longer than the file")
        << WavFile({WavFmtChunk(), WavChunk("data", "ab", 0xFFFFFFFF)}) << QString();
}

void tst_WavCheck::layouts()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, refusal);
    QCOMPARE(Check(bytes), refusal);
}

void tst_WavCheck::cutShort_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("refusal");

    // The canonical header is 44 bytes: the "data" chunk header ends there.
    QTest::newRow("44") << 44 << QString();
    QTest::newRow("43") << 43 << kNoData;
    QTest::newRow("36") << 36 << kNoData;
    QTest::newRow("35: fmt cut") << 35 << kNoFmt;
    QTest::newRow("20: fmt header only") << 20 << kNoFmt;
    QTest::newRow("12") << 12 << kNoFmt;
    QTest::newRow("11") << 11 << kWave;
    QTest::newRow("4") << 4 << kWave;
    QTest::newRow("3") << 3 << kRiff;
    QTest::newRow("0") << 0 << kRiff;
}

void tst_WavCheck::cutShort()
{
    QFETCH(int, length);
    QFETCH(QString, refusal);
    const QByteArray whole = CanonicalWav({}, 0);
    QCOMPARE(whole.size(), 44);
    QCOMPARE(Check(whole.left(length)), refusal);
}

void tst_WavCheck::chunkLimit_data()
{
    QTest::addColumn<int>("fillers");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("data is the last chunk walked") << kWavMaxChunks - 2 << QString();
    QTest::newRow("data one past") << kWavMaxChunks - 1 << kNoData;
}

void tst_WavCheck::chunkLimit()
{
    QFETCH(int, fillers);
    QFETCH(QString, refusal);
    QCOMPARE(Check(WithFillers(fillers)), refusal);
}

void tst_WavCheck::fileSizeAndOpen()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());

    const QString good = dir.filePath(QStringLiteral("good.wav"));
    QVERIFY(WriteBytes(good, CanonicalWav({}, 1000)));
    quint64 size = 7;
    QCOMPARE(CheckWavFile(good, size), QString());
    QCOMPARE(size, quint64(1044));

    // The size is known whatever the checks find once the file is open.
    const QString slow = dir.filePath(QStringLiteral("slow.wav"));
    QVERIFY(WriteBytes(slow, CanonicalWav(Format(1, 2, 22050, 16), 10)));
    QCOMPARE(CheckWavFile(slow, size), Rate(22050).replace(kPath, slow));
    QCOMPARE(size, quint64(54));

    const QString missing = dir.filePath(QStringLiteral("missing.wav"));
    const char* openText = "Could not open file.\n\nFile: %1";
    QCOMPARE(CheckWavFile(missing, size), Refusal(openText, missing));
    QCOMPARE(size, quint64(0));
    // A folder or a FIFO without a writer is refused unread, at once.
    const tcWriterlessFifo fifo(dir.filePath(QStringLiteral("fifo.wav")));
    QVERIFY(fifo.IsMade());
    for (const QString& path : {dir.path(), fifo.Path()}) {
        size = 7;
        QCOMPARE(CheckWavFile(path, size), NotPlainFileText(path));
        QCOMPARE(size, quint64(0));
    }
    QVERIFY(!fifo.Released());
}

void tst_WavCheck::sizePast4GiB()
{
    // A sparse file: 4 GiB and 44 bytes long, of which only the header is written.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("long.wav"));
    QVERIFY(WriteBytes(path, CanonicalWav()));
    const qint64 length = (qint64(1) << 32) + 44;
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadWrite) || !file.resize(length))
            QSKIP("The temporary folder takes no sparse file of 4 GiB");
    }
    quint64 size = 0;
    QCOMPARE(CheckWavFile(path, size), QString());
    QCOMPARE(size, quint64(length));
}

QTEST_GUILESS_MAIN(tst_WavCheck)
#include "tst_WavCheck.moc"
