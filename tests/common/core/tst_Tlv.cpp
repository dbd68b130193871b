/*
 * Checks the reading and writing of elements made of a two-byte type, a two-byte length and a
 * value, all big-endian. The reader tests send hand-written bytes through TlvWalk to a single
 * getter, and the writer tests compare the bytes appended to a vector. The walk tests then cover
 * bodies of several elements: what reaches the visitor, what counts as unknown and when the walk
 * stops early. Getters differ in what a wrong length does to their output, so each output starts
 * with a value that shows whether it was cleared or kept.
 */
#include "common/core/Tlv.h"

#include "tests/support/HexBytes.h"

#include <QtTest>

#include <functional>

namespace {

// Runs one reader over the single element held in `bytes`, as a decoder's switch would.
template <typename Read>
bool ReadOnly(const std::vector<uint8_t>& bytes, Read&& read)
{
    // Kept apart from `ok` so that an element the walk never delivers counts as a failure and not
    // as a skipped check.
    bool called = false;
    bool ok = false;
    TlvWalk(bytes.data(), bytes.size(), [&](const tcTlvElement& e) {
        called = true;
        ok = read(e.head, e.value);
        // Tells the walk that the element is known. Whether its value could be read is a separate
        // matter and goes into `ok`.
        return true;
    });
    return called && ok;
}

using Writer = std::function<void(std::vector<uint8_t>&)>;

} // namespace

// Lets QVariant carry a Writer, which `addColumn<Writer>` and QFETCH need. The macro specialises a
// Qt template and therefore has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Writer)

class tst_Tlv : public QObject
{
    Q_OBJECT

private slots:
    void fixedWidthReaders_data();
    void fixedWidthReaders();
    void stringReader_data();
    void stringReader();
    void blobKeepsOutputOnMismatch();
    void bytesAndArrays();
    void writers_data();
    void writers();
    void oversizeWritersDropTheElement();
    void walk_data();
    void walk();
    void nestedWalkIsDepthCapped();
};

// The length must match the width exactly. Anything shorter or longer fails and sets the output to
// 0, so failing rows expect the value 0.
void tst_Tlv::fixedWidthReaders_data()
{
    QTest::addColumn<QByteArray>("element");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<quint32>("value");

    QTest::newRow("u8") << QByteArray("0001 0001 7f") << 1 << true << 0x7Fu;
    // The first byte alone would be a valid value, but it must not be taken from an element of
    // length 2.
    QTest::newRow("u8 too long") << QByteArray("0001 0002 7f01") << 1 << false << 0u;
    QTest::newRow("u16 big-endian") << QByteArray("0002 0002 1234") << 2 << true << 0x1234u;
    QTest::newRow("u16 empty") << QByteArray("0002 0000") << 2 << false << 0u;
    QTest::newRow("u32 big-endian") << QByteArray("0003 0004 deadbeef") << 4 << true << 0xDEADBEEFu;
    QTest::newRow("u32 with length 2") << QByteArray("0003 0002 1234") << 4 << false << 0u;
    QTest::newRow("u32 with length 5") << QByteArray("0003 0005 0102030405") << 4 << false << 0u;
}

void tst_Tlv::fixedWidthReaders()
{
    QFETCH(QByteArray, element);
    QFETCH(int, width);
    QFETCH(bool, ok);
    QFETCH(quint32, value);
    const auto bytes = HexBytes(element.constData());

    // Outputs start non-zero so that a wrong length visibly clears them.
    quint32 got = 0;
    bool readOk = false;
    if (width == 1) {
        uint8_t out = 0xAA;
        readOk = ReadOnly(bytes, [&](auto& h, auto* v) { return TlvGetU8(h, v, out); });
        got = out;
        // A bool has the same one-byte layout, so the u8 rows serve for it as well. It starts as
        // true because a wrong length must clear it to false.
        bool flag = true;
        QCOMPARE(ReadOnly(bytes, [&](auto& h, auto* v) { return TlvGetBool(h, v, flag); }), ok);
        // Any non-zero byte reads as true: 0x7F does here, although the writer only produces 1.
        QCOMPARE(flag, value != 0);
    } else if (width == 2) {
        uint16_t out = 0xAAAA;
        readOk = ReadOnly(bytes, [&](auto& h, auto* v) { return TlvGetU16(h, v, out); });
        got = out;
    } else {
        uint32_t out = 0xAAAAAAAA;
        readOk = ReadOnly(bytes, [&](auto& h, auto* v) { return TlvGetU32(h, v, out); });
        got = out;
    }
    QCOMPARE(readOk, ok);
    // `got` is wide enough for all three widths, so leftovers of the 0xAA filling would show up
    // here.
    QCOMPARE(got, value);
}

// The last byte of the value must be a NUL, and the text ends at the first NUL. A value without
// the final NUL, or with no bytes at all, fails.
void tst_Tlv::stringReader_data()
{
    QTest::addColumn<QByteArray>("element");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("abc") << QByteArray("0010 0004 61626300") << true << QByteArray("abc");
    QTest::newRow("only NUL") << QByteArray("0010 0001 00") << true << QByteArray();
    // The length covers four bytes, 61 00 62 00, but the text stops at the first NUL and is just
    // "a".
    QTest::newRow("NUL inside") << QByteArray("0010 0004 61006200") << true << QByteArray("a");
    QTest::newRow("no trailing NUL") << QByteArray("0010 0003 616263") << false << QByteArray();
    QTest::newRow("empty value") << QByteArray("0010 0000") << false << QByteArray();
}

void tst_Tlv::stringReader()
{
    QFETCH(QByteArray, element);
    QFETCH(bool, ok);
    QFETCH(QByteArray, text);
    // Failing rows expect empty text, so the old content must be cleared and not kept.
    std::string out = "previous";
    QCOMPARE(ReadOnly(HexBytes(element.constData()),
                      [&](auto& h, auto* v) { return TlvGetString(h, v, out); }),
             ok);
    QCOMPARE(QByteArray::fromStdString(out), text);
}

// Unlike the number and string getters, the blob getter leaves its target as it was when the
// length differs. A caller can therefore set a default first.
void tst_Tlv::blobKeepsOutputOnMismatch()
{
    uint8_t mac[6] = {9, 9, 9, 9, 9, 9};
    const auto exact = HexBytes("0020 0006 001122334455");
    QVERIFY(ReadOnly(exact, [&](auto& h, auto* v) { return TlvGetBlob(h, v, mac, sizeof mac); }));
    QCOMPARE(QByteArray(reinterpret_cast<char*>(mac), 6), QByteArray::fromHex("001122334455"));

    const auto shortBlob = HexBytes("0020 0005 aabbccddee");
    // Five bytes arrive where six are wanted. None may be copied, so the address from the first
    // read must still be complete.
    QVERIFY(!ReadOnly(shortBlob, [&](auto& h, auto* v) { return TlvGetBlob(h, v, mac, 6); }));
    QCOMPARE(QByteArray(reinterpret_cast<char*>(mac), 6), QByteArray::fromHex("001122334455"));
}

void tst_Tlv::bytesAndArrays()
{
    // The old content shows that an element of length 0 succeeds and empties the vector.
    std::vector<uint8_t> bytes{1, 2, 3};
    QVERIFY(ReadOnly(HexBytes("0030 0000"),
                     [&](auto& h, auto* v) { return TlvGetBytes(h, v, bytes); }));
    QVERIFY(bytes.empty());
    QVERIFY(ReadOnly(HexBytes("0030 0002 abcd"),
                     [&](auto& h, auto* v) { return TlvGetBytes(h, v, bytes); }));
    // The extra parentheses keep the comma in the braces from being taken as a separator of macro
    // arguments.
    QCOMPARE(bytes, (std::vector<uint8_t>{0xAB, 0xCD}));

    std::vector<uint32_t> values{7};
    QVERIFY(ReadOnly(HexBytes("0031 0008 00000001 ffff0000"),
                     [&](auto& h, auto* v) { return TlvGetU32Array(h, v, values); }));
    QCOMPARE(values, (std::vector<uint32_t>{1, 0xFFFF0000}));
    // Six bytes are one and a half numbers. The length must be a multiple of four; otherwise the
    // call fails and the vector is emptied, without the one complete number.
    QVERIFY(!ReadOnly(HexBytes("0031 0006 000000010000"),
                      [&](auto& h, auto* v) { return TlvGetU32Array(h, v, values); }));
    QVERIFY(values.empty());
}

// Each row holds a function that writes into an empty vector, and the bytes it must produce. The
// spaces in the hex text only set type, length and value apart.
void tst_Tlv::writers_data()
{
    QTest::addColumn<Writer>("write");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("u8") << Writer([](auto& o) { TlvPutU8(o, 0x0102, 0xFE); })
                        << QByteArray("0102 0001 fe");
    QTest::newRow("bool true is 1")
        << Writer([](auto& o) { TlvPutBool(o, 5, true); }) << QByteArray("0005 0001 01");
    QTest::newRow("bool false") << Writer([](auto& o) { TlvPutBool(o, 5, false); })
                                << QByteArray("0005 0001 00");
    QTest::newRow("u16") << Writer([](auto& o) { TlvPutU16(o, 6, 0xBEEF); })
                         << QByteArray("0006 0002 beef");
    QTest::newRow("u32") << Writer([](auto& o) { TlvPutU32(o, 0xFFFF, 0x01020304); })
                         << QByteArray("ffff 0004 01020304");
    // Three letters and the NUL give length 4, the form TlvGetString asks for. For the same reason
    // the empty string below has length 1 and not 0.
    QTest::newRow("string counts its NUL")
        << Writer([](auto& o) { TlvPutString(o, 7, "abc"); }) << QByteArray("0007 0004 61626300");
    QTest::newRow("empty string") << Writer([](auto& o) { TlvPutString(o, 7, ""); })
                                  << QByteArray("0007 0001 00");
    QTest::newRow("blob") << Writer([](auto& o) {
        const uint8_t b[] = {1, 2, 3};
        TlvPutBlob(o, 8, b, 3);
    }) << QByteArray("0008 0003 010203");
    // The given size of 10 is ignored when the pointer is null, so nothing is read and the length
    // field says 0.
    QTest::newRow("null blob writes an empty element")
        << Writer([](auto& o) { TlvPutBlob(o, 8, nullptr, 10); }) << QByteArray("0008 0000");
    QTest::newRow("u32 array") << Writer([](auto& o) {
        TlvPutU32Array(o, 9, {1, 0x0A0B0C0D});
    }) << QByteArray("0009 0008 00000001 0a0b0c0d");
    // The inner elements take 4 + 1 and 4 + 2 bytes, so the outer length is 11, or 0x000b.
    QTest::newRow("nested") << Writer([](auto& o) {
        std::vector<uint8_t> inner;
        TlvPutU8(inner, 1, 2);
        TlvPutU16(inner, 3, 4);
        TlvPutNested(o, 0x10, inner);
    }) << QByteArray("0010 000b 0001 0001 02 0003 0002 0004");
    // Writers add to what is already there, which is how several fields build up one body.
    QTest::newRow("appends") << Writer([](auto& o) {
        o.push_back(0xEE);
        TlvPutU8(o, 1, 1);
    }) << QByteArray("ee 0001 0001 01");
}

void tst_Tlv::writers()
{
    QFETCH(Writer, write);
    QFETCH(QByteArray, expected);
    std::vector<uint8_t> out;
    write(out);
    QCOMPARE(out, HexBytes(expected.constData()));
}

// The length field has 16 bits, so a value can have at most 65535 bytes. A larger one is left out
// completely, since a cut length would make a reader take the rest of the value for further
// elements.
void tst_Tlv::oversizeWritersDropTheElement()
{
    std::vector<uint8_t> out;
    // 16384 numbers of four bytes are 65536, one more than fits. One number fewer gives 65532, or
    // 0xFFFC, the two length bytes checked below.
    TlvPutU32Array(out, 1, std::vector<uint32_t>(16384, 7));
    QVERIFY(out.empty());
    TlvPutU32Array(out, 1, std::vector<uint32_t>(16383, 7));
    QCOMPARE(out.size(), size_t(4 + 65532));
    QCOMPARE(out[2], uint8_t(0xFF));
    QCOMPARE(out[3], uint8_t(0xFC));

    out.clear();
    TlvPutNested(out, 2, std::vector<uint8_t>(65536, 1));
    QVERIFY(out.empty());
    TlvPutNested(out, 2, std::vector<uint8_t>(65535, 1));
    QCOMPARE(out.size(), size_t(4 + 65535));

    // A string or blob that would not fit the length field must not be written with a cut length.
    out.clear();
    // The NUL counts as well: 65535 letters make 65536 bytes and are refused, although a nested
    // body of 65535 bytes has just been accepted.
    TlvPutString(out, 3, std::string(65535, 'x'));
    TlvPutBlob(out, 3, std::string(65536, 'x').data(), 65536);
    QVERIFY(out.empty());
}

void tst_Tlv::walk_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("seen");
    QTest::addColumn<int>("unknown");
    QTest::addColumn<bool>("truncated");

    // Type 1 is a u32 field, type 2 a string field; other types are unknown to this visitor.
    QTest::newRow("empty body") << QByteArray("") << "" << 0 << false;
    // A head takes four bytes, so three cannot even give a type and length.
    QTest::newRow("3 bytes") << QByteArray("000100") << "" << 0 << true;
    QTest::newRow("two fields") << QByteArray("0001 0004 0000002a  0002 0003 686900") << "1=42 2=hi"
                                << 0 << false;
    // Nine bytes are announced and two are left. The element is not shown to the visitor, but the
    // one before it stays valid.
    QTest::newRow("last element too long")
        << QByteArray("0001 0004 00000001  0002 0009 6869") << "1=1" << 0 << true;
    QTest::newRow("head cut after two bytes")
        << QByteArray("0001 0004 00000001  0002") << "1=1" << 0 << true;
    // A length that is wrong for the field is not a broken body. The walk moves on by the two
    // bytes stated, so the string behind it is still found.
    QTest::newRow("u32 of length 2 reads 0 and goes on")
        << QByteArray("0001 0002 ffff  0002 0002 6100") << "1=0 2=a" << 0 << false;
    // The unknown element is counted and skipped by its length of 3, which is what lets a reader
    // pass over types it does not know.
    QTest::newRow("unknown between known")
        << QByteArray("0001 0004 00000005  0099 0003 010203  0001 0004 00000006") << "1=5 1=6" << 1
        << false;
    // The first eight bytes are two elements of type 0 and length 0. Each moves the walk on by its
    // head alone, so it cannot get stuck on them.
    QTest::newRow("zero-length elements advance by 4")
        << QByteArray("0000 0000 0000 0000 0001 0004 00000007") << "1=7" << 2 << false;
    // The head announces 32768 bytes where only eight follow, so the visitor is never called.
    QTest::newRow("length 0x8000 ends the walk")
        << QByteArray("0001 8000 00000001 00000002") << "" << 0 << true;
}

void tst_Tlv::walk()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, seen);
    QFETCH(int, unknown);
    QFETCH(bool, truncated);

    const auto bytes = HexBytes(body.constData());
    QStringList fields;
    const tcTlvWalkResult result = TlvWalk(bytes.data(), bytes.size(), [&](const tcTlvElement& e) {
        switch (e.head.type) {
        case 1: {
            uint32_t v = 0;
            // The result is ignored on purpose of the table: a wrong length then shows up as "1=0"
            // in the list of fields.
            TlvGetU32(e.head, e.value, v);
            fields << QStringLiteral("1=%1").arg(v);
            return true;
        }
        case 2: {
            std::string s;
            TlvGetString(e.head, e.value, s);
            fields << QStringLiteral("2=%1").arg(QString::fromStdString(s));
            return true;
        }
        default:
            // Returning false is what makes the walk count the element as unknown; it does not end
            // the walk.
            return false;
        }
    });
    QCOMPARE(fields.join(' '), seen);
    QCOMPARE(result.unknown, unknown);
    QCOMPARE(result.truncated, truncated);
}

void tst_Tlv::nestedWalkIsDepthCapped()
{
    // Each level wraps the one inside it; the innermost holds a u32 of 7.
    std::vector<uint8_t> body;
    TlvPutU32(body, 1, 7);
    // Two more wrappers than the cap allows, so the value lies out of reach below it.
    for (int level = 0; level < kTlvMaxDepth + 2; ++level) {
        std::vector<uint8_t> outer;
        TlvPutNested(outer, 2, body);
        // The swap makes the new wrapper the body for the next round; the old body is freed with
        // `outer`.
        body.swap(outer);
    }

    int deepest = -1;
    bool sawValue = false;
    bool stoppedTooDeep = false;
    // The visitor passes itself on to the nested walk. That needs a named std::function captured
    // by reference, since a lambda held in an `auto` variable cannot refer to itself in its own
    // initialiser.
    std::function<bool(const tcTlvElement&)> visit = [&](const tcTlvElement& e) {
        deepest = std::max(deepest, e.depth);
        if (e.head.type == 1) {
            sawValue = true;
            return true;
        }
        // The flag is collected with |= so that outer levels, which finish later, cannot reset
        // what a deeper one has found.
        stoppedTooDeep |= e.WalkNested(visit).tooDeep;
        return true;
    };
    TlvWalk(body.data(), body.size(), visit);
    // Elements at the cap itself are still visited; it is the step below them that is refused and
    // reported through `tooDeep`.
    QCOMPARE(deepest, kTlvMaxDepth);
    QVERIFY(stoppedTooDeep);
    QVERIFY(!sawValue);

    // Within the cap the same shape reads through to the value.
    std::vector<uint8_t> shallow;
    TlvPutU32(shallow, 1, 7);
    for (int level = 0; level < 3; ++level) {
        std::vector<uint8_t> outer;
        TlvPutNested(outer, 2, shallow);
        shallow.swap(outer);
    }
    // Both flags are captured by reference and still hold the first walk's results, so they must
    // be reset before the visitor is used again.
    sawValue = false;
    stoppedTooDeep = false;
    TlvWalk(shallow.data(), shallow.size(), visit);
    QVERIFY(sawValue);
    QVERIFY(!stoppedTooDeep);
}

QTEST_GUILESS_MAIN(tst_Tlv)
#include "tst_Tlv.moc"
