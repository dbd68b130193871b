/*
 * Pins down how tcString stores, compares, changes and cuts text, and how the free functions for
 * XML, CSV, IPv4 and MAC texts convert it. Most tests come as a pair: a table function fills rows
 * with input and expected output, and the test of the same name runs once for a row. Results are
 * compared as byte arrays built from the reported length, so a wrong length fails even where the
 * characters up to the first NUL agree. Several tests put old content into a string first, to show
 * that it is replaced, that a cached sum does not survive a change, or that a failure does not
 * leave it behind.
 */
#include "common/core/tcString.h"

#include <QtTest>

#include <cstdarg>
#include <cstring>
#include <cwchar>
#include <memory>
#include <string>

namespace {

// Takes exactly Length() bytes instead of stopping at the first NUL, so a length that is too long
// or too short shows up in the comparison.
QByteArray Bytes(const tcString& text)
{
    return QByteArray(text.c_str(), text.Length());
}

// Copies the result of Split into a Qt list, which QCOMPARE can compare and print. Only the first
// `count` entries of `data` are read.
QByteArrayList Parts(const tcDynArray<tcString>& parts)
{
    QByteArrayList list;
    for (int32_t i = 0; i < parts.count; ++i)
        list << Bytes(parts.data[i]);
    return list;
}

// Reaches FormatV with formats that the compiler's format checks would reject as literals.
tcString FormatThrough(tcString& target, const char* format, ...)
{
    // The list has to be closed with va_end before the function returns, so the result is held in
    // a local first.
    va_list args;
    va_start(args, format);
    tcString result = target.FormatV(format, args);
    va_end(args);
    return result;
}

} // namespace

// Qt Test runs the private slots in the order declared here and joins a slot to its table by name:
// split_data feeds split. A renamed test needs its table renamed too.
class tst_tcString : public QObject
{
    Q_OBJECT

private slots:
    void defaultString();
    void capacityFollowsGrowthRule_data();
    void capacityFollowsGrowthRule();
    void constructFromTextAndLength_data();
    void constructFromTextAndLength();
    void standardAndQtStrings();
    void nonAsciiQtStringIsNotCut();
    void assignment();
    void appending();
    void appendingOwnText();
    void equality_data();
    void equality();
    void hashFollowsChanges_data();
    void hashFollowsChanges();
    void hashCountsHighBytesAsNegative();
    void contains_data();
    void contains();
    void truncate_data();
    void truncate();
    void toLower();
    void replace_data();
    void replace();
    void extract_data();
    void extract();
    void trim_data();
    void trim();
    void split_data();
    void split();
    void beforeFirst_data();
    void beforeFirst();
    void format_data();
    void format();
    void formatEmptyOrFailingGivesEmptyText();
    void addressTexts();
    void xmlEscape_data();
    void xmlEscape();
    void csvQuote_data();
    void csvQuote();
    void csvUnquote_data();
    void csvUnquote();
    void ipStrToU32_data();
    void ipStrToU32();
    void parseMacStr_data();
    void parseMacStr();
};

// An empty string already has room for 32 characters, and a null pointer gives the same capacity
// as no text at all.
void tst_tcString::defaultString()
{
    const tcString text;
    QCOMPARE(text.Capacity(), 32);
    QCOMPARE(text.Length(), 0);
    // QCOMPARE on two char pointers compares the characters, not the addresses.
    QCOMPARE(text.c_str(), "");
    QCOMPARE(tcString(static_cast<const char*>(nullptr)).Capacity(), 32);
}

// When a text does not fit, the new capacity is the needed length plus 32: 33 gives 65, 100 gives
// 132, and 100 + 1 gives 133. Construction adds no spare room but does not go below 32, so 100
// stays 100 and 10 becomes 32. The terminating NUL is not counted, which is why 32 characters fit
// into 32.
void tst_tcString::capacityFollowsGrowthRule_data()
{
    QTest::addColumn<QByteArray>("initial");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QByteArray>("operand");
    QTest::addColumn<int>("capacity");

    const QByteArray hundred(100, 'h');
    QTest::newRow("append 33 to default") << QByteArray() << "append" << QByteArray(33, 'a') << 65;
    QTest::newRow("append 32 to default fits")
        << QByteArray() << "append" << QByteArray(32, 'a') << 32;
    QTest::newRow("assign 100 to default") << QByteArray() << "assign" << hundred << 132;
    QTest::newRow("construct from 100") << hundred << "" << QByteArray() << 100;
    QTest::newRow("construct from 10") << QByteArray(10, 's') << "" << QByteArray() << 32;
    QTest::newRow("append 1 to 100") << hundred << "append" << QByteArray("x") << 133;
    // A block that is large enough is kept, so the capacity stays 100 for a text of one character.
    QTest::newRow("assign shorter keeps block") << hundred << "assign" << QByteArray("x") << 100;
}

// The rows with an empty operation take neither branch and so check the constructor alone.
void tst_tcString::capacityFollowsGrowthRule()
{
    QFETCH(QByteArray, initial);
    QFETCH(QString, operation);
    QFETCH(QByteArray, operand);
    QFETCH(int, capacity);

    tcString text(initial.constData());
    QByteArray expected = initial;
    if (operation == "append") {
        text.Append(operand.constData());
        expected += operand;
    } else if (operation == "assign") {
        text = operand.constData();
        expected = operand;
    }
    QCOMPARE(text.Capacity(), capacity);
    QCOMPARE(Bytes(text), expected);
    // The terminating NUL must sit right behind the last counted character, in a new block as well
    // as in a kept one.
    QCOMPARE(int(std::strlen(text.c_str())), text.Length());
}

void tst_tcString::constructFromTextAndLength_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<int>("length");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("capacity");

    QTest::newRow("prefix") << QByteArray("abcdef") << 3 << QByteArray("abc") << 32;
    // The length is an upper limit: of the 5 bytes offered only the 2 before the NUL are taken.
    QTest::newRow("stops at NUL") << QByteArray("ab\0cd", 5) << 5 << QByteArray("ab") << 32;
    QTest::newRow("zero") << QByteArray("abc") << 0 << QByteArray() << 32;
    QTest::newRow("negative") << QByteArray("abc") << -4 << QByteArray() << 32;
    // This constructor sizes the block one larger than the length, 41 for 40, unlike construction
    // from a plain text, where 100 gives 100.
    QTest::newRow("long") << QByteArray(40, 'l') << 40 << QByteArray(40, 'l') << 41;
}

void tst_tcString::constructFromTextAndLength()
{
    QFETCH(QByteArray, source);
    QFETCH(int, length);
    QFETCH(QByteArray, text);
    QFETCH(int, capacity);

    // The source carries no NUL after `length` bytes, so a read past it would show under ASan.
    const std::unique_ptr<char[]> unterminated(new char[source.size()]);
    // memcpy copies an embedded NUL as well, which the row "stops at NUL" needs.
    std::memcpy(unterminated.get(), source.constData(), size_t(source.size()));
    const tcString built(unterminated.get(), length);
    QCOMPARE(Bytes(built), text);
    QCOMPARE(built.Capacity(), capacity);
}

// Text from std::string and QString has to arrive whole and come back unchanged. The Qt text has 4
// characters but 6 bytes, as it is held in UTF-8.
void tst_tcString::standardAndQtStrings()
{
    const std::string standard(50, 's');
    const tcString fromStandard(standard);
    QCOMPARE(fromStandard.Capacity(), 50);
    QCOMPARE(fromStandard.c_str(), standard.c_str());

    const QString qt = QString::fromUtf8("gr\xc3\xbc\xc3\x9f");
    const tcString fromQt(qt);
    QCOMPARE(Bytes(fromQt), QByteArray("gr\xc3\xbc\xc3\x9f"));
    QCOMPARE(fromQt.toQString(), qt);
    QVERIFY(fromQt == qt);
    QVERIFY(fromQt != QString("gr"));

    tcString assigned;
    assigned = std::string("std");
    QCOMPARE(assigned.c_str(), "std");
    assigned = qt;
    QCOMPARE(assigned.toQString(), qt);
    // The empty string must convert to an empty QString.
    QCOMPARE(tcString().toQString(), QString(""));
}

void tst_tcString::nonAsciiQtStringIsNotCut()
{
    // 40 UTF-16 units but 80 UTF-8 bytes: sizing by units would cut the text in half.
    const QString wide(40, QChar(0xE9));
    const tcString text(wide);
    QCOMPARE(text.Length(), 80);
    QCOMPARE(text.Capacity(), 80);
    QCOMPARE(text.toQString(), wide);
}

// Runs one object through the forms of assignment, including those where the source is the object
// itself or part of it.
void tst_tcString::assignment()
{
    tcString text("before");
    text = 'x';
    QCOMPARE(text.c_str(), "x");
    // Assigning the NUL character gives an empty text, not a text of length 1.
    text = '\0';
    QCOMPARE(text.c_str(), "");
    QCOMPARE(text.Length(), 0);

    text = "self";
    const tcString& same = text;
    // Assignment from itself, through a reference; freeing or clearing the block before reading
    // the source would lose the text.
    text = same;
    QCOMPARE(text.c_str(), "self");

    text = static_cast<const char*>(nullptr);
    QCOMPARE(text.Length(), 0);

    text = "xyz";
    // The source points into the string's own block and overlaps the target by all but one byte,
    // so the copy has to cope with overlap.
    text = text.c_str() + 1;
    QCOMPARE(text.c_str(), "yz");

    // The length argument does not cut the text: 4 is passed and the characters up to the NUL
    // still arrive.
    text.Assign("longer than the length says", 4);
    QCOMPARE(text.c_str(), "longer than the length says");

    // Changing the original after the copy shows that the two share no visible state.
    const tcString copy(text);
    text.Truncate(6);
    QCOMPARE(copy.c_str(), "longer than the length says");
}

void tst_tcString::appending()
{
    tcString text("a");
    // The chain works on one object because Append returns the string itself. Returning a copy
    // would leave `text` at "ab".
    text.Append("b").Append(tcString("c")).Append(std::string("d")).Append(QString("e"));
    // A NUL character and a null pointer append nothing. The length of 6 checked below would
    // reveal a stored NUL that c_str() hides.
    text.AppendChar('f').AppendChar('\0');
    text.Append(static_cast<const char*>(nullptr));
    QCOMPARE(text.c_str(), "abcdef");
    QCOMPARE(text.Length(), 6);

    // Concat returns the joined text and leaves its own object as it was.
    const tcString joined = text.Concat("gh");
    QCOMPARE(joined.c_str(), "abcdefgh");
    QCOMPARE(text.c_str(), "abcdef");
}

void tst_tcString::appendingOwnText()
{
    // Both appends need a new block, so the source text lives in the block being replaced.
    tcString text(QByteArray(20, 'x').constData());
    // 20 + 20 = 40 characters exceed the capacity of 32. The old block may be released only after
    // the text has been read from it.
    text.Append(text);
    QCOMPARE(Bytes(text), QByteArray(40, 'x'));

    tcString tail(QByteArray(30, 'y').append("z").constData());
    // The source starts in the middle of the block: offset 29 of 31 characters is "yz". The result
    // has 33 characters, one more than fits.
    tail.Append(tail.c_str() + 29);
    QCOMPARE(Bytes(tail), QByteArray(30, 'y').append("zyz"));
}

void tst_tcString::equality_data()
{
    QTest::addColumn<QByteArray>("left");
    QTest::addColumn<QByteArray>("right");
    QTest::addColumn<bool>("equal");

    QTest::newRow("both empty") << QByteArray() << QByteArray() << true;
    QTest::newRow("same") << QByteArray("abc") << QByteArray("abc") << true;
    // 'a' + 'b' is 97 + 98 = 195 in either order, so equal sums must not be taken for equal texts;
    // the bytes have to be compared too.
    QTest::newRow("same sum, other order") << QByteArray("ab") << QByteArray("ba") << false;
    QTest::newRow("last byte differs") << QByteArray("abc") << QByteArray("abd") << false;
    QTest::newRow("prefix") << QByteArray("abc") << QByteArray("ab") << false;
    QTest::newRow("empty and not") << QByteArray() << QByteArray("a") << false;
    QTest::newRow("high bytes") << QByteArray("caf\xc3\xa9") << QByteArray("caf\xc3\xa9") << true;
}

// Checks == and != against a tcString, a C string and a QString, so the overloads cannot drift
// apart.
void tst_tcString::equality()
{
    QFETCH(QByteArray, left);
    QFETCH(QByteArray, right);
    QFETCH(bool, equal);

    const tcString a(left.constData());
    const tcString b(right.constData());
    QCOMPARE(a == b, equal);
    QCOMPARE(a != b, !equal);
    QCOMPARE(a == right.constData(), equal);
    QCOMPARE(a != right.constData(), !equal);
    // The bytes are decoded as UTF-8 here because that is the encoding tcString uses for Qt text.
    QCOMPARE(a == QString::fromUtf8(right), equal);
    QCOMPARE(a != QString::fromUtf8(right), !equal);
}

// Each row names one way of changing a text. Where initial and expected text have the same length,
// as with "axc" and "abc", a stale sum could not be excused by a length check.
void tst_tcString::hashFollowsChanges_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QByteArray>("initial");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("truncate") << "truncate" << QByteArray("abx") << QByteArray("ab");
    QTest::newRow("to lower") << "toLower" << QByteArray("AB") << QByteArray("ab");
    QTest::newRow("replace") << "replace" << QByteArray("axc") << QByteArray("abc");
    QTest::newRow("format") << "format" << QByteArray("old") << QByteArray("new");
    QTest::newRow("assign") << "assign" << QByteArray("old") << QByteArray("new");
    QTest::newRow("assign char") << "assignChar" << QByteArray("o") << QByteArray("n");
    QTest::newRow("append") << "append" << QByteArray("ab") << QByteArray("abc");
    QTest::newRow("append char") << "appendChar" << QByteArray("ab") << QByteArray("abc");
}

void tst_tcString::hashFollowsChanges()
{
    QFETCH(QString, operation);
    QFETCH(QByteArray, initial);
    QFETCH(QByteArray, expected);

    // Comparing with a text of the same length caches the sum of the initial text; a change that
    // left the cache in place would make the changed text look different from its equal.
    tcString text(initial.constData());
    QByteArray decoy = initial;
    // Raising the last byte by one gives a different text of equal length, for example "abx" and
    // "aby".
    decoy[decoy.size() - 1] = char(decoy.back() + 1);
    QVERIFY(text != tcString(decoy.constData()));

    if (operation == "truncate")
        text.Truncate(2);
    else if (operation == "toLower")
        text.ToLower();
    else if (operation == "replace")
        text.Replace(tcString("x"), tcString("b"));
    else if (operation == "format")
        text.Format("%s", "new");
    else if (operation == "assign")
        text = "new";
    else if (operation == "assignChar")
        text = 'n';
    else if (operation == "append")
        text.Append("c");
    else if (operation == "appendChar")
        text.AppendChar('c');
    // The right-hand side is newly built, so its sum is computed from its own bytes and compared
    // with whatever the changed text now reports.
    QVERIFY(text == tcString(expected.constData()));
}

void tst_tcString::hashCountsHighBytesAsNegative()
{
    // 0x01 + (signed) 0xFF sums to 0, the same as the empty text.
    QVERIFY(tcString("\x01\xff").SameHash(tcString()));
    // Only the sum counts, not the order: "ab" and "ba" both give 195, while "ac" gives 196.
    QVERIFY(tcString("ab").SameHash(tcString("ba")));
    QVERIFY(!tcString("ab").SameHash(tcString("ac")));
}

void tst_tcString::contains_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("part");
    QTest::addColumn<bool>("found");

    QTest::newRow("middle") << QByteArray("abcdef") << QByteArray("cd") << true;
    QTest::newRow("whole") << QByteArray("abc") << QByteArray("abc") << true;
    // Both letters occur in the text but not next to each other, so this is no match.
    QTest::newRow("absent") << QByteArray("abc") << QByteArray("ac") << false;
    QTest::newRow("longer") << QByteArray("ab") << QByteArray("abc") << false;
}

void tst_tcString::contains()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, part);
    QFETCH(bool, found);

    QCOMPARE(tcString(text.constData()).Contains(part.constData()), found);
    // A null pointer is answered with false, unlike in the constructor, where it counts as empty
    // text.
    QVERIFY(!tcString(text.constData()).Contains(nullptr));
}

// Only positions from 0 up to the length cut anything. A negative position or one past the end
// leaves the text alone and is not treated as 0 or as an error.
void tst_tcString::truncate_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("inside") << 3 << QByteArray("abc");
    QTest::newRow("start") << 0 << QByteArray();
    QTest::newRow("at length") << 6 << QByteArray("abcdef");
    QTest::newRow("past length") << 10 << QByteArray("abcdef");
    QTest::newRow("negative") << -1 << QByteArray("abcdef");
}

void tst_tcString::truncate()
{
    QFETCH(int, position);
    QFETCH(QByteArray, expected);

    tcString text("abcdef");
    text.Truncate(position);
    QCOMPARE(Bytes(text), expected);
    QCOMPARE(text.Length(), expected.size());
}

// Only the ASCII letters change. The two bytes at the end are an accented capital in UTF-8 and
// stay as they are, so multi-byte characters are not damaged.
void tst_tcString::toLower()
{
    tcString text("MiXeD 09-Z\xc3\x89");
    text.ToLower();
    QCOMPARE(text.c_str(), "mixed 09-z\xc3\x89");
}

// The table covers replacements that lengthen, shorten and keep the text, including matches at
// both ends, where nothing precedes or follows the match.
void tst_tcString::replace_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("find");
    QTest::addColumn<QByteArray>("with");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("grows") << QByteArray("axbxc") << QByteArray("x") << QByteArray("yy")
                           << QByteArray("ayybyyc");
    QTest::newRow("at both ends") << QByteArray("xax") << QByteArray("x") << QByteArray("yy")
                                  << QByteArray("yyayy");
    QTest::newRow("removes") << QByteArray("axbxc") << QByteArray("x") << QByteArray()
                             << QByteArray("abc");
    QTest::newRow("longer find") << QByteArray("ab") << QByteArray("abc") << QByteArray("z")
                                 << QByteArray("ab");
    QTest::newRow("absent") << QByteArray("abc") << QByteArray("q") << QByteArray("z")
                            << QByteArray("abc");
    QTest::newRow("whole text") << QByteArray("abc") << QByteArray("abc") << QByteArray("z")
                                << QByteArray("z");
    // An empty search text matches only an empty string, which then becomes the replacement. On
    // other text, as in the next row, it changes nothing.
    QTest::newRow("empty find on empty")
        << QByteArray() << QByteArray() << QByteArray("w") << QByteArray("w");
    QTest::newRow("empty find on text")
        << QByteArray("abc") << QByteArray() << QByteArray("w") << QByteArray("abc");
    // The scan continues behind a match: in "aaa" the first two characters are replaced and the
    // third is left over, giving "ba".
    QTest::newRow("left to right")
        << QByteArray("aaa") << QByteArray("aa") << QByteArray("b") << QByteArray("ba");
    QTest::newRow("multi-byte find")
        << QByteArray("a<>b<>c") << QByteArray("<>") << QByteArray(", ") << QByteArray("a, b, c");
}

void tst_tcString::replace()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, find);
    QFETCH(QByteArray, with);
    QFETCH(QByteArray, expected);

    tcString target(text.constData());
    target.Replace(tcString(find.constData()), tcString(with.constData()));
    QCOMPARE(Bytes(target), expected);
}

// Left and Right ignore the position column, so it is 0 in their rows. Counts that reach past the
// end are cut to what is there.
void tst_tcString::extract_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("n");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("left 2") << "left" << 0 << 2 << QByteArray("ab");
    QTest::newRow("left 0") << "left" << 0 << 0 << QByteArray();
    QTest::newRow("left negative") << "left" << 0 << -1 << QByteArray();
    QTest::newRow("left length") << "left" << 0 << 5 << QByteArray("abcde");
    QTest::newRow("left beyond") << "left" << 0 << 9 << QByteArray("abcde");
    QTest::newRow("right 2") << "right" << 0 << 2 << QByteArray("de");
    QTest::newRow("right 0") << "right" << 0 << 0 << QByteArray();
    QTest::newRow("right length") << "right" << 0 << 5 << QByteArray("abcde");
    QTest::newRow("mid from the start") << "mid" << 0 << 2 << QByteArray("ab");
    QTest::newRow("mid inside") << "mid" << 1 << 3 << QByteArray("bcd");
    // A negative start gives an empty text; it is not moved up to 0.
    QTest::newRow("mid negative position") << "mid" << -1 << 2 << QByteArray();
    // Only two characters remain from position 3, so a count of 10 gives "de".
    QTest::newRow("mid to the end") << "mid" << 3 << 10 << QByteArray("de");
    QTest::newRow("mid at length") << "mid" << 5 << 2 << QByteArray();
    QTest::newRow("mid past the end") << "mid" << 50 << 2 << QByteArray();
    QTest::newRow("mid none") << "mid" << 1 << 0 << QByteArray();
}

void tst_tcString::extract()
{
    QFETCH(QString, operation);
    QFETCH(int, position);
    QFETCH(int, n);
    QFETCH(QByteArray, expected);

    const tcString source("abcde");
    // An operation other than "left" or "right" runs Mid, so a misspelt name in the table would
    // test the wrong method.
    const tcString part = operation == "left"    ? source.Left(n)
                          : operation == "right" ? source.Right(n)
                                                 : source.Mid(position, n);
    QCOMPARE(Bytes(part), expected);
    // The extracting methods return new strings and must leave the source unchanged.
    QCOMPARE(source.c_str(), "abcde");
}

// Only blanks and tabs are trimmed, and each method works on one end. Newline and carriage return
// stay, as the third row shows.
void tst_tcString::trim_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("left");
    QTest::addColumn<QByteArray>("right");

    QTest::newRow("blanks and tabs")
        << QByteArray(" \t a b \t ") << QByteArray("a b \t ") << QByteArray(" \t a b");
    QTest::newRow("only blanks") << QByteArray(" \t ") << QByteArray() << QByteArray();
    QTest::newRow("other white space stays")
        << QByteArray("\na\r") << QByteArray("\na\r") << QByteArray("\na\r");
    QTest::newRow("nothing to trim") << QByteArray("abc") << QByteArray("abc") << QByteArray("abc");
}

void tst_tcString::trim()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, left);
    QFETCH(QByteArray, right);

    const tcString source(text.constData());
    QCOMPARE(Bytes(source.TrimLeft()), left);
    QCOMPARE(Bytes(source.TrimRight()), right);
}

// keepEmpty decides whether neighbouring delimiters, or one at either end, produce empty parts:
// ":a:" gives three parts with it and one without.
void tst_tcString::split_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("delimiter");
    QTest::addColumn<bool>("keepEmpty");
    QTest::addColumn<QByteArrayList>("parts");

    QTest::newRow("keep empty") << QByteArray("a::b") << QByteArray(":") << true
                                << QByteArrayList{"a", "", "b"};
    QTest::newRow("drop empty") << QByteArray("a::b") << QByteArray(":") << false
                                << QByteArrayList{"a", "b"};
    // Empty text gives no parts at all, even with keepEmpty, and not one empty part.
    QTest::newRow("empty text") << QByteArray() << QByteArray(":") << true << QByteArrayList{};
    QTest::newRow("no delimiter in text")
        << QByteArray("abc") << QByteArray(":") << true << QByteArrayList{"abc"};
    // An empty delimiter cannot split anything, so the whole text comes back as a single part.
    QTest::newRow("empty delimiter")
        << QByteArray("a:b") << QByteArray() << true << QByteArrayList{"a:b"};
    QTest::newRow("delimiters at the ends kept")
        << QByteArray(":a:") << QByteArray(":") << true << QByteArrayList{"", "a", ""};
    QTest::newRow("delimiters at the ends dropped")
        << QByteArray(":a:") << QByteArray(":") << false << QByteArrayList{"a"};
    QTest::newRow("only delimiters dropped")
        << QByteArray("::") << QByteArray(":") << false << QByteArrayList{};
    // The delimiter matches as a whole: the comma in "2,3" has no blank behind it and does not
    // split.
    QTest::newRow("multi-byte delimiter")
        << QByteArray("1, 2,3, 4") << QByteArray(", ") << true << QByteArrayList{"1", "2,3", "4"};
    // Eighteen parts, far more than in the other rows, so the result list has to take more than a
    // handful of entries.
    QTest::newRow("many parts") << QByteArray("a b c d e f g h i j k l m n o p q r")
                                << QByteArray(" ") << false
                                << QByteArrayList{"a", "b", "c", "d", "e", "f", "g", "h", "i",
                                                  "j", "k", "l", "m", "n", "o", "p", "q", "r"};
}

void tst_tcString::split()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, delimiter);
    QFETCH(bool, keepEmpty);
    QFETCH(QByteArrayList, parts);

    const tcString source(text.constData());
    // Both overloads, C string and tcString, must give the same parts.
    QCOMPARE(Parts(source.Split(delimiter.constData(), keepEmpty)), parts);
    QCOMPARE(Parts(source.Split(tcString(delimiter.constData()), keepEmpty)), parts);
}

// The result is empty when the text starts with the delimiter, but the whole text when the
// delimiter is absent or empty. A caller therefore cannot tell from "abc" alone whether a
// delimiter followed.
void tst_tcString::beforeFirst_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("delimiter");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("first of two") << QByteArray("key=value=x") << QByteArray("=")
                                  << QByteArray("key");
    QTest::newRow("at the start") << QByteArray("=x") << QByteArray("=") << QByteArray();
    QTest::newRow("absent") << QByteArray("abc") << QByteArray("=") << QByteArray("abc");
    QTest::newRow("empty delimiter") << QByteArray("abc") << QByteArray() << QByteArray("abc");
}

void tst_tcString::beforeFirst()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, delimiter);
    QFETCH(QByteArray, expected);

    QCOMPARE(Bytes(tcString(text.constData()).BeforeFirst(tcString(delimiter.constData()))),
             expected);
}

// The column is the length of the finished text, angle brackets included, without the NUL.
void tst_tcString::format_data()
{
    QTest::addColumn<int>("length");

    // 399 fits the first working block; 400 needs its NUL in a second, larger one.
    QTest::newRow("short") << 7;
    QTest::newRow("399") << 399;
    QTest::newRow("400") << 400;
    QTest::newRow("several doublings") << 5000;
}

void tst_tcString::format()
{
    QFETCH(int, length);

    // Two characters fewer than the wanted length, as the format adds "<" and ">".
    const QByteArray body(length - 2, 'f');
    tcString text("old");
    // Format replaces the old content of its object and also returns the text, so both are
    // checked.
    const tcString result = text.Format("<%s>", body.constData());
    const QByteArray expected = "<" + body + ">";
    QCOMPARE(Bytes(text), expected);
    QCOMPARE(Bytes(result), expected);

    // 2.25 has an exact binary form, so one decimal is a tie that rounds to the even digit, 2.2.
    // The width of 5 is then filled with zeros to "002.2".
    QCOMPARE(text.Format("%d-%s-%05.1f", 42, "x", 2.25).c_str(), "42-x-002.2");
}

// An empty format, a null format, a failed conversion and an oversized result must all leave an
// empty text. "old" is put back before each case so that content left behind would be seen.
void tst_tcString::formatEmptyOrFailingGivesEmptyText()
{
    tcString text("old");
    QCOMPARE(FormatThrough(text, "").Length(), 0);
    QCOMPARE(text.Length(), 0);

    text = "old";
    QCOMPARE(FormatThrough(text, nullptr).Length(), 0);
    QCOMPARE(text.Length(), 0);

    // A lone surrogate has no multibyte form in any locale: the C library reports an error.
    const wchar_t unpaired[] = {wchar_t(0xD800), L'\0'};
    text = "old";
    QCOMPARE(text.Format("%ls", unpaired).Length(), 0);
    QCOMPARE(text.Length(), 0);

    text = "old";
    // The padding alone asks for 17 * 1024 * 1024 = 17825792 characters. The result has to be
    // empty, neither cut short nor the old text.
    QCOMPARE(text.Format("%*s", 17 * 1024 * 1024, "").Length(), 0);
    QCOMPARE(text.Length(), 0);
}

// The highest byte of the number is the first octet: C0 A8 01 0A gives 192.168.1.10. MAC bytes are
// written as two upper-case hex digits each, with leading zeros kept.
void tst_tcString::addressTexts()
{
    tcString text;
    QCOMPARE(text.FromIpv4(0xC0A8010Au).c_str(), "192.168.1.10");
    QCOMPARE(text.c_str(), "192.168.1.10");
    QCOMPARE(text.FromIpv4(0xFFFFFFFFu).c_str(), "255.255.255.255");

    const uint8_t mac[6] = {0x00, 0x1A, 0x2B, 0xC3, 0xD4, 0xFF};
    QCOMPARE(text.FromMac(mac).c_str(), "00:1A:2B:C3:D4:FF");
    QCOMPARE(text.c_str(), "00:1A:2B:C3:D4:FF");
}

// Five characters are replaced by entities and other bytes, high ones included, pass through.
void tst_tcString::xmlEscape_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("escaped");

    QTest::newRow("all five") << QByteArray("a\"b&c'd<e>f")
                              << QByteArray("a&quot;b&amp;c&apos;d&lt;e&gt;f");
    QTest::newRow("plain") << QByteArray("plain text \xc3\xa9")
                           << QByteArray("plain text \xc3\xa9");
    // Text that already looks like an entity is not recognised: its ampersand is escaped again, so
    // the function must be applied once only.
    QTest::newRow("entity stays escaped") << QByteArray("&amp;") << QByteArray("&amp;amp;");
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void tst_tcString::xmlEscape()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, escaped);

    // The same result is expected from the function taking a C string and from the one taking a
    // tcString.
    QCOMPARE(Bytes(XmlEscape(text.constData())), escaped);
    QCOMPARE(Bytes(XmlEscapedCopy(tcString(text.constData()))), escaped);
}

// A field is quoted when it holds a comma or a quote, or has white space at an end. Some bytes are
// dropped in the process, so the output does not always hold the full input.
void tst_tcString::csvQuote_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("quoted");

    QTest::newRow("plain") << QByteArray("plain field") << QByteArray("plain field");
    QTest::newRow("leading blank") << QByteArray(" lead") << QByteArray("\" lead\"");
    // The newline causes the quotes but is then dropped itself, so nothing of it remains between
    // them.
    QTest::newRow("trailing newline") << QByteArray("end\n") << QByteArray("\"end\"");
    QTest::newRow("comma") << QByteArray("a,b") << QByteArray("\"a,b\"");
    // The 8 characters grow to 12: two inner quotes are doubled and two outer ones added.
    QTest::newRow("quote doubled") << QByteArray("say \"hi\"") << QByteArray("\"say \"\"hi\"\"\"");
    // A tab inside the text is dropped without causing quotes, unlike the blank at the start two
    // groups above.
    QTest::newRow("inner tab dropped") << QByteArray("a\tb") << QByteArray("ab");
    // Bytes above the ASCII range are dropped, here the two that form the accented letter.
    QTest::newRow("high bytes dropped") << QByteArray("caf\xc3\xa9") << QByteArray("caf");
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void tst_tcString::csvQuote()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, quoted);

    QCOMPARE(Bytes(CsvQuote(text.constData())), quoted);
}

// Blanks and tabs around a field go, whether it is quoted or not; inside the quotes they stay, and
// a doubled quote becomes one.
void tst_tcString::csvUnquote_data()
{
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("doubled quotes") << QByteArray("\"a\"\"b\"") << QByteArray("a\"b");
    QTest::newRow("quoted with blanks around") << QByteArray(" \t\"x, y\" ") << QByteArray("x, y");
    QTest::newRow("unquoted is trimmed") << QByteArray("\t plain \t") << QByteArray("plain");
    QTest::newRow("only blanks") << QByteArray("  ") << QByteArray();
    // An opening quote without text or closing quote gives an empty text.
    QTest::newRow("lone quote") << QByteArray("\"") << QByteArray();
    QTest::newRow("round trip of quote")
        << QByteArray("\"say \"\"hi\"\"\"") << QByteArray("say \"hi\"");
}

void tst_tcString::csvUnquote()
{
    QFETCH(QByteArray, field);
    QFETCH(QByteArray, text);

    QCOMPARE(Bytes(CsvUnquote(field.constData())), text);
}

void tst_tcString::ipStrToU32_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<uint>("address");

    QTest::newRow("dotted") << QByteArray("192.168.1.10") << 0xC0A8010Au;
    // 300 is reduced modulo 256 to 44, which is 0x2C.
    QTest::newRow("octet wraps at 256") << QByteArray("10.0.0.300") << 0x0A00002Cu;
    QTest::newRow("missing octets") << QByteArray("10.1") << 0x0A010000u;
    QTest::newRow("fifth group ignored") << QByteArray("1.2.3.4.5") << 0x01020304u;
    // Characters that are neither digits nor dots are skipped, so " 1x" still counts as 1 and "2 "
    // as 2.
    QTest::newRow("other bytes ignored") << QByteArray(" 1x.2 .3.4") << 0x01020304u;
    QTest::newRow("empty") << QByteArray() << 0u;
}

void tst_tcString::ipStrToU32()
{
    QFETCH(QByteArray, text);
    QFETCH(uint, address);

    QCOMPARE(IpStrToU32(text.constData()), address);
    QCOMPARE(IpStrToU32(tcString(text.constData())), address);
}

// The expected bytes are given with their length of 6, since some contain NUL bytes at which a
// plain C string would end.
void tst_tcString::parseMacStr_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("mac");

    QTest::newRow("full") << QByteArray("00:1a:2B:c3:D4:ff")
                          << QByteArray("\x00\x1a\x2b\xc3\xd4\xff", 6);
    QTest::newRow("short") << QByteArray("00:1a:2B") << QByteArray("\x00\x1a\x2b\x00\x00\x00", 6);
    // Empty and non-hex parts become 0 but keep their place, so 7 lands in the fourth byte. The
    // seventh part, 10, has no byte left and is ignored.
    QTest::newRow("empty and bad parts")
        << QByteArray("1::zz:7:8:9:10") << QByteArray("\x01\x00\x00\x07\x08\x09", 6);
    // 0x1FF keeps only its low 8 bits, 0xFF.
    QTest::newRow("wide part cut to 8 bits")
        << QByteArray("1ff") << QByteArray("\xff\0\0\0\0\0", 6);
    QTest::newRow("empty") << QByteArray() << QByteArray(6, '\0');
}

void tst_tcString::parseMacStr()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, mac);

    uint8_t bytes[6];
    // The array starts with a non-zero pattern, so a byte that ParseMacStr left unwritten could
    // not pass for an expected 0.
    std::memset(bytes, 0xEE, sizeof bytes);
    ParseMacStr(tcString(text.constData()), bytes);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(bytes), 6), mac);
}

// Needs only a QCoreApplication, no GUI. The moc output follows because the test class is declared
// in this source and not in a header.
QTEST_GUILESS_MAIN(tst_tcString)
#include "tst_tcString.moc"
