/*
 * Checks the path of listened audio from network payload to playback: a channel mask becomes a
 * layout, the layout steers the conversion of a payload into stereo frames, and a buffer hands
 * those out in whole periods. The conversion cases are tables of input samples and expected bytes,
 * both built by the two helpers below, which write opposite byte orders. The buffer cases depend
 * on the order of their calls, as each step starts from the bytes the one before left pending.
 */
#include "gui/listen/ListenConversion.h"

#include <QtTest>

#include <vector>

namespace {

// Big-endian 24-bit samples, as a unit sends them.
QByteArray Samples(const std::vector<int32_t>& values)
{
    QByteArray bytes;
    for (const int32_t v : values) {
        // The casts keep the low 24 bits, high byte first, so a negative value goes out in two's
        // complement: -0x123456 becomes ED CB AA.
        bytes.append(static_cast<char>(v >> 16));
        bytes.append(static_cast<char>(v >> 8));
        bytes.append(static_cast<char>(v));
    }
    return bytes;
}

// Little-endian stereo frames of the given size per sample.
QByteArray Frames(const std::vector<int32_t>& values, int bytesPerSample)
{
    QByteArray bytes;
    for (const int32_t v : values) {
        // Each value is a 24-bit sample; wider output puts it in the upper bits.
        const auto wide = static_cast<uint32_t>(v) << 8;
        // Starts at the lowest byte that is kept: for 3 bytes i runs from 1 to 3, which skips the
        // zero byte of 0x12345600 and gives 56 34 12. With 4 bytes the zero comes first, with 2
        // just 34 12 remain.
        for (int i = 4 - bytesPerSample; i < 4; ++i)
            bytes.append(static_cast<char>(wide >> (8 * i)));
    }
    return bytes;
}

} // namespace

// The stream's 24-bit samples into the output's stereo frames: the stream's width sets the frame,
// the offset and the source's width pick and mix the channels.
class tst_ListenConversion : public QObject
{
    Q_OBJECT

private slots:
    void masks_data();
    void masks();
    void convert_data();
    void convert();
    void outputFormats_data();
    void outputFormats();
    void bufferPrebuffersAndWritesWholePeriods();
    void bufferKeepsTheLatestTwoSeconds();
};

void tst_ListenConversion::masks_data()
{
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("streamWidth");
    QTest::addColumn<int>("srcWidth");
    QTest::addColumn<int>("offset");
    // Masks 1 and 2 pick one side of a stereo stream and 4 the eight-channel one; the other values
    // tried here, 0 included, give plain stereo.
    QTest::newRow("0") << 0 << 2 << 2 << 0;
    QTest::newRow("1 left") << 1 << 2 << 1 << 0;
    QTest::newRow("2 right") << 2 << 2 << 1 << 1;
    QTest::newRow("3") << 3 << 2 << 2 << 0;
    QTest::newRow("4 eight") << 4 << 8 << 8 << 0;
    QTest::newRow("8") << 8 << 2 << 2 << 0;
    QTest::newRow("255") << 255 << 2 << 2 << 0;
}

void tst_ListenConversion::masks()
{
    QFETCH(int, mask);
    const tcListenLayout layout = LayoutForChannelMask(mask);
    // QTEST needs the value to have the column's type, hence int.
    QTEST(int(layout.streamWidth), "streamWidth");
    QTEST(int(layout.srcWidth), "srcWidth");
    QTEST(int(layout.streamOffset), "offset");
}

void tst_ListenConversion::convert_data()
{
    QTest::addColumn<int>("streamWidth");
    QTest::addColumn<int>("srcWidth");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QByteArray>("expected");

    const int32_t a = 0x123456, b = -0x123456, c = 0x000101;
    QTest::newRow("stereo") << 2 << 2 << 0 << Samples({a, b, c, a}) << Frames({a, b, c, a}, 3);
    QTest::newRow("mono left on both sides")
        << 2 << 1 << 0 << Samples({a, b, c, 7}) << Frames({a, a, c, c}, 3);
    QTest::newRow("mono right: the last channel read lies inside")
        << 2 << 1 << 1 << Samples({a, b, c, 7}) << Frames({b, b, 7, 7}, 3);
    // Ten bytes hold one whole six-byte frame; the four left over, c and a stray byte, give no
    // output.
    QTest::newRow("odd size: a cut frame is left")
        << 2 << 2 << 0 << Samples({a, b, c}).append('\x01') << Frames({a, b}, 3);
    QTest::newRow("a second frame one byte short")
        << 2 << 2 << 0 << Samples({a, b, c, a}).chopped(1) << Frames({a, b}, 3);
    QTest::newRow("cut sample") << 2 << 1 << 0 << Samples({a}).left(2) << QByteArray();
    // Channel 5 starts at byte 15, past the end of these 12 bytes, so the remaining length must
    // not be worked out by an unsigned subtraction that wraps.
    QTest::newRow("payload shorter than the offset")
        << 8 << 1 << 5 << Samples({a, b, c, a}) << QByteArray();
    QTest::newRow("empty") << 2 << 2 << 0 << QByteArray() << QByteArray();
    // Six channels are eighteen bytes a frame: a fixed 24 would read the next frame's samples.
    QTest::newRow("six channels, down-mix")
        << 6 << 6 << 0
        << Samples(
               {0x200000, 0x100000, 0x080000, 1, 2, 3, -0x200000, -0x100000, -0x080000, 4, 5, 6})
        << Frames({0x140000, 0x0C0000, -0x140000, -0x0C0000}, 3);
    // Left is half of the first channel plus half of the third: 1 + -1 = 0. Right is half of the
    // second plus half of the third: 0 + -1 = -1. Halving by an arithmetic shift would turn -3
    // into -2 and give -1 and -2. The 9s must not be heard.
    QTest::newRow("eight channels at offset 0, halves truncated towards zero")
        << 8 << 8 << 0 << Samples({3, 1, -3, 9, 9, 9, 9, 9}) << Frames({0, -1}, 3);
    // A mono stream is three bytes a frame: a fixed six would skip every other sample.
    QTest::newRow("mono stream") << 1 << 1 << 0 << Samples({a, b, c})
                                 << Frames({a, a, b, b, c, c}, 3);
    // Each frame is twelve bytes, of which the third and fourth samples are taken: a, b from the
    // first and c, a from the second.
    QTest::newRow("stereo source at offset 2 of four channels")
        << 4 << 2 << 2 << Samples({1, 2, a, b, 5, 6, c, a}) << Frames({a, b, c, a}, 3);
}

void tst_ListenConversion::convert()
{
    QFETCH(int, streamWidth);
    QFETCH(int, srcWidth);
    QFETCH(int, offset);
    QFETCH(QByteArray, payload);
    QFETCH(QByteArray, expected);
    const tcListenLayout layout{uint8_t(streamWidth), uint8_t(srcWidth), uint8_t(offset)};
    // The byte already in the output shows that the conversion appends; mid(1) below steps over
    // it.
    QByteArray out("x");
    const size_t frames =
        ConvertListenPayload(reinterpret_cast<const uint8_t*>(payload.constData()),
                             size_t(payload.size()), layout, teListenSampleFormat::Int24, out);
    QCOMPARE(out.mid(1).toHex(' '), expected.toHex(' '));
    // An output frame is two samples of three bytes, whatever the stream's width.
    QCOMPARE(int(frames), expected.size() / 6);
}

void tst_ListenConversion::outputFormats_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QByteArray>("expected");
    // The sample 0x123456 and its negation, upper bits kept.
    QTest::newRow("16") << int(teListenSampleFormat::Int16) << QByteArray::fromHex("3412cbed");
    QTest::newRow("24") << int(teListenSampleFormat::Int24) << QByteArray::fromHex("563412aacbed");
    // -0x123456 is EDCBAA in 24 bits. The 32-bit form adds a zero byte below it, which comes first
    // in little-endian order; fromHex skips the space.
    QTest::newRow("32") << int(teListenSampleFormat::Int32)
                        << QByteArray::fromHex("00563412 00aacbed");
}

void tst_ListenConversion::outputFormats()
{
    QFETCH(int, format);
    QFETCH(QByteArray, expected);
    const QByteArray payload = Samples({0x123456, -0x123456});
    QByteArray out;
    const auto f = teListenSampleFormat(format);
    // The empty braces stand for the default layout, which has to be plain stereo for two samples
    // to make one frame.
    QCOMPARE(ConvertListenPayload(reinterpret_cast<const uint8_t*>(payload.constData()),
                                  size_t(payload.size()), {}, f, out),
             size_t(1));
    QCOMPARE(out.toHex(), expected.toHex());
    QCOMPARE(out.size(), ListenFrameBytes(f));
}

void tst_ListenConversion::bufferPrebuffersAndWritesWholePeriods()
{
    tcListenBuffer buffer(6);
    // 95994 bytes are one six-byte frame short of the 96000 at which playing may start. Until then
    // Take() gives nothing, however much room is offered.
    buffer.Append(QByteArray(95994, '\1'));
    QVERIFY(buffer.IsPrebuffering());
    QVERIFY(buffer.Take(1 << 20, 600).isEmpty());
    buffer.Append(QByteArray(6, '\2'));
    QVERIFY(!buffer.IsPrebuffering());
    // Whole periods only, no more than fit and no more than pending.
    QCOMPARE(buffer.Take(1999, 600).size(), 1800);
    QCOMPARE(buffer.Size(), 96000 - 1800);
    // A period of zero yields nothing and leaves the pending bytes alone.
    QVERIFY(buffer.Take(5000, 0).isEmpty());
    // 94200 bytes are pending, so 94 periods of 1000 go out and 200 bytes wait for more.
    QCOMPARE(buffer.Take(1 << 20, 1000).size(), 94000);
    QCOMPARE(buffer.Size(), 200);
    // Once playing, a short buffer does not prebuffer again.
    buffer.Append(QByteArray(1000, '\3'));
    QCOMPARE(buffer.Take(1 << 20, 1000).size(), 1000);
    // Reset drops the 200 bytes still pending, takes the new frame size and waits for the
    // prebuffer again.
    buffer.Reset(8);
    QVERIFY(buffer.IsPrebuffering());
    QCOMPARE(buffer.Size(), 0);
}

void tst_ListenConversion::bufferKeepsTheLatestTwoSeconds()
{
    tcListenBuffer buffer(6);
    const int limit = tcListenBuffer::kLimitFrames * 6;
    buffer.Append(QByteArray(limit, '\1'));
    QCOMPARE(buffer.DroppedFrames(), uint64_t(0));
    QByteArray newest(60, '\2');
    // The buffer is exactly full, so these 60 bytes push out the ten oldest frames of six bytes,
    // and its size stays at the limit.
    buffer.Append(newest);
    QCOMPARE(buffer.Size(), limit);
    QCOMPARE(buffer.DroppedFrames(), uint64_t(10));
    // A period of one frame lets Take() empty the buffer, so its end shows that the newest bytes
    // were kept.
    const QByteArray all = buffer.Take(limit, 6);
    QVERIFY(all.endsWith(newest));
}

QTEST_APPLESS_MAIN(tst_ListenConversion)
#include "tst_ListenConversion.moc"
