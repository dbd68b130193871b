#include "common/core/tcDevIdentText.h"

#include <QtTest>

namespace {

// The eight fields in their declared order, for whole-record comparisons.
QStringList Fields(const tcDevIdentText& ident)
{
    return {ident.vendor.toQString(),  ident.product.toQString(), ident.name.toQString(),
            ident.macaddr.toQString(), ident.swver.toQString(),   ident.fwver.toQString(),
            ident.qjdver.toQString(),  ident.text.toQString()};
}

// Fields named by key; the others empty.
QStringList Expect(const QMap<QString, QString>& values)
{
    const QStringList keys = {"vendor", "product", "name",   "macaddr",
                              "swver",  "fwver",   "qjdver", "text"};
    QStringList fields;
    for (const QString& key : keys)
        fields << values.value(key);
    return fields;
}

} // namespace

class tst_tcDevIdentText : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void slashBeforeNulEndsText();
    void parseReplacesEarlierFields();
};

void tst_tcDevIdentText::parse_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QStringList>("fields");

    QTest::newRow("name with blank and swver")
        << QByteArray(R"(name="Studio 1" swver="2.4.1")")
        << Expect({{"name", "Studio 1"}, {"swver", "2.4.1"}});
    QTest::newRow("all eight keys")
        << QByteArray(R"(vendor="V" product="P" name="N" macaddr="00:11:22:33:44:55" )"
                      R"(swver="1" fwver="2" qjdver="3" text="T")")
        << Expect({{"vendor", "V"},
                   {"product", "P"},
                   {"name", "N"},
                   {"macaddr", "00:11:22:33:44:55"},
                   {"swver", "1"},
                   {"fwver", "2"},
                   {"qjdver", "3"},
                   {"text", "T"}});
    QTest::newRow("keys in any case")
        << QByteArray(R"(VENDOR="A" FwVer="9")") << Expect({{"vendor", "A"}, {"fwver", "9"}});
    QTest::newRow("blanks around pairs and after equals")
        << QByteArray("name=  \"x\"  \t product=\"y\"  ")
        << Expect({{"name", "x"}, {"product", "y"}});
    QTest::newRow("empty value") << QByteArray(R"(name="" swver="1")") << Expect({{"swver", "1"}});
    QTest::newRow("escaped quote in value")
        << QByteArray(R"(name="say /"hi/"")") << Expect({{"name", R"(say "hi")"}});
    QTest::newRow("escaped slash in value")
        << QByteArray(R"(name="a//b")") << Expect({{"name", "a/b"}});
    QTest::newRow("escaped characters in key")
        << QByteArray(R"(na/me="x")") << Expect({{"name", "x"}});
    QTest::newRow("escape between pairs is skipped")
        << QByteArray(R"(name="x" /" swver="1")") << Expect({{"name", "x"}, {"swver", "1"}});
    QTest::newRow("character after equals starts a new key")
        << QByteArray(R"(name=swver="7")") << Expect({{"swver", "7"}});
    QTest::newRow("trailing slash between pairs")
        << QByteArray(R"(name="x" /)") << Expect({{"name", "x"}});
    QTest::newRow("equals at the end stores nothing")
        << QByteArray(R"(name="x" swver=)") << Expect({{"name", "x"}});
    QTest::newRow("empty") << QByteArray("") << Expect({});

    // Each fails, so the whole input lands in the text field; a name stored before stays.
    const struct
    {
        const char* input;
        const char* name;
    } failures[] = {
        {"Studio unit in rack 4", ""},    // prose: a blank inside a key
        {"Studio", ""},                   // ends inside a key
        {R"(name="x" swv)", "x"},         // ends inside a later key
        {R"(name="x" swver="1.2)", "x"},  // ends inside a value
        {R"(name="x" swver="1.2/)", "x"}, // a trailing slash inside a value
        {R"(na"me="x")", ""},             // a quote inside a key
        {R"(="x")", ""},                  // a value without a key
        {R"( name="x")", ""},             // a leading blank is a blank inside the key
        {R"(text="T" bogus)", ""},        // an earlier text pair is overwritten
    };
    for (const auto& failure : failures) {
        QTest::addRow("fails: %s", failure.input)
            << QByteArray(failure.input)
            << Expect({{"name", failure.name}, {"text", failure.input}});
    }

    const QByteArray unknown = R"(vendor="V" colour="red" name="N")";
    QTest::newRow("unknown key keeps earlier pairs and stops")
        << unknown << Expect({{"vendor", "V"}, {"text", QString::fromUtf8(unknown)}});
    const QByteArray lateFailure = R"(vendor="V" swver="3" name=")";
    QTest::newRow("failure keeps earlier pairs")
        << lateFailure
        << Expect({{"vendor", "V"}, {"swver", "3"}, {"text", QString::fromUtf8(lateFailure)}});
}

void tst_tcDevIdentText::parse()
{
    QFETCH(QByteArray, input);
    QFETCH(QStringList, fields);

    tcDevIdentText ident;
    ident.Parse(input.constData());
    QCOMPARE(Fields(ident), fields);
}

void tst_tcDevIdentText::slashBeforeNulEndsText()
{
    // Bytes after the NUL would close the value if the slash escaped the NUL itself.
    const char buffer[] = "name=\"abc/\0x\" swver=\"1\"";
    tcDevIdentText ident;
    ident.Parse(buffer);
    QCOMPARE(Fields(ident), Expect({{"text", "name=\"abc/"}}));
}

void tst_tcDevIdentText::parseReplacesEarlierFields()
{
    tcDevIdentText ident;
    ident.Parse(R"(vendor="V" swver="1")");
    ident.Parse(R"(name="N")");
    QCOMPARE(Fields(ident), Expect({{"name", "N"}}));

    ident.Parse(nullptr);
    QCOMPARE(Fields(ident), Expect({}));

    ident.Parse(R"(vendor="V")");
    ident.Clear();
    QCOMPARE(Fields(ident), Expect({}));
}

QTEST_GUILESS_MAIN(tst_tcDevIdentText)
#include "tst_tcDevIdentText.moc"
