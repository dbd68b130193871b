/*
 * Checks the escaping of plain text for display as HTML, once for the text alone and once with its
 * line ends turned into breaks. Each test reads its input and expected result from the rows of its
 * _data slot and compares the whole string, so a character lost or escaped twice shows up.
 */
#include "gui/appbase/HtmlText.h"

#include <QtTest>

class tst_HtmlText : public QObject
{
    Q_OBJECT

private slots:
    void escaped_data();
    void escaped();
    void lines_data();
    void lines();
};

void tst_HtmlText::escaped_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("plain") << "Studio 1"
                           << "Studio 1";
    QTest::newRow("all five") << R"(<a href="x">Tom & Jerry's</a>)"
                              << "&lt;a href=&quot;x&quot;&gt;Tom &amp; Jerry&apos;s&lt;/a&gt;";
    // Input is taken as plain text, never as markup: the ampersand of "&amp;" is escaped again, so
    // the reader sees the same five characters.
    QTest::newRow("already escaped stays visible") << "&amp;"
                                                   << "&amp;amp;";
    QTest::newRow("non latin-1") << QString::fromUtf8("Студия <Ω> 東京 🎙")
                                 << QString::fromUtf8("Студия &lt;Ω&gt; 東京 🎙");
    // The lengths are given because a conversion without one would stop at the nul. Five
    // characters go in; "<" and ">" grow to four each, which makes 1 + 4 + 1 + 1 + 4 = 11.
    QTest::newRow("nul keeps the rest")
        << QString::fromUtf8("a<\0b>", 5) << QString::fromUtf8("a&lt;\0b&gt;", 11);
}

void tst_HtmlText::escaped()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(HtmlEscaped(text), expected);
}

void tst_HtmlText::lines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("one line") << "a & b"
                              << "a &amp; b";
    QTest::newRow("unix") << "first\nsecond <b>"
                          << "first<br>second &lt;b&gt;";
    // The pair \r\n counts as one line end and gives one break, not two.
    QTest::newRow("windows") << "first\r\nsecond"
                             << "first<br>second";
    QTest::newRow("old mac") << "first\rsecond"
                             << "first<br>second";
    QTest::newRow("blank lines kept") << "a\n\nb\n"
                                      << "a<br><br>b<br>";
    // Only real line ends become breaks. The text has to be escaped before the breaks are put in,
    // or they would be escaped too.
    QTest::newRow("typed tag is not a break") << "<br>"
                                              << "&lt;br&gt;";
}

void tst_HtmlText::lines()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(HtmlEscapedLines(text), expected);
}

QTEST_GUILESS_MAIN(tst_HtmlText)
#include "tst_HtmlText.moc"
