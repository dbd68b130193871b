// Release criteria files read from a temporary folder and matched against unit properties: the
// defaults, the case rules of each test, the release file beside the criteria, the log texts, the
// refusal of documents that declare entities, the size limits of the file and of an element's
// text, and the search over an unpacked release's variants.
#include "gui/transfer/tcReleaseSearch.h"
#include "gui/transfer/tcTrellCriteriaProps.h"
#include "gui/transfer/tcUpdateCriteria.h"

#include "gui/comm/tcSquare.h"
#include "tests/support/FileBytes.h"
#include "tests/support/UnitRecords.h"

#include <QtTest>

// Runs the criteria reader, the matcher and the variant search on real files, mostly through Qt
// Test tables. A table function fills the columns and rows, and the slot of the same name without
// _data fetches them by name and type, so the two must change together. Helpers write the folders
// and build the documents, unit properties and expected log lines. Log texts are compared
// literally, so any change in their wording shows up here. The metatype declaration lets unit
// properties be a table column.
Q_DECLARE_METATYPE(tcTrellCriteriaProps)

namespace {

// Rows combine these flags with |. A value of 0 describes a unit that reports neither display and
// no G3 FPGA.
constexpr uint32_t kLed = tcTrellCriteriaProps::kLedDisplay;
constexpr uint32_t kOled = tcTrellCriteriaProps::kOledDisplay;
constexpr uint32_t kG3 = tcTrellCriteriaProps::kG3Fpga;

// The ToString text of a criteria file that sets nothing. Rows that set an element spell out the
// whole line again with the changed field.
const QString kDefaults = QStringLiteral("Ver=\"1.7.15\" Rev=\"Rev2\" FPGA=\"FPGA_G1\" "
                                         "Disp=\"LED\" Types=\"Trell A8, Trell D8, Trell A16\"");

// The declaration names no encoding, so XML takes the document as UTF-8, which is what
// WriteVariant writes. The fragment passes through QLatin1String and should stay plain ASCII.
QString Root(const char* inside)
{
    return QStringLiteral("<?xml version=\"1.0\"?><UpdateCriteria>%1</UpdateCriteria>")
        .arg(QLatin1String(inside));
}

// A variant folder of an unpacked release: its criteria file (none when `xml` is null) and the
// other files named, each holding its own name.
bool WriteVariant(const QString& folder, const QString& xml, const QStringList& files)
{
    // mkpath creates missing parents and also succeeds on an existing folder, so callers need not
    // create the work folder first and may pass the temporary folder itself.
    if (!QDir().mkpath(folder))
        return false;
    // Null and empty differ here: QString() leaves the criteria file out, while an empty but
    // non-null string would write a file of zero bytes.
    if (!xml.isNull() && !WriteBytes(folder + QStringLiteral("/criteria.xml"), xml.toUtf8()))
        return false;
    // The content is just the name and no real archive, so a row that expects such a file as the
    // release relies on its name.
    for (const QString& name : files) {
        if (!WriteBytes(folder + QLatin1Char('/') + name, name.toUtf8()))
            return false;
    }
    return true;
}

// The braces pass type, version and flags by position. The first two are both strings, so swapping
// them in the struct would still compile and quietly change what the rows test.
tcTrellCriteriaProps Unit(const char* model, const char* version, uint32_t flags)
{
    return {QLatin1String(model), QLatin1String(version), flags};
}

// The argument replaces the whole tail of the line. A failing tail keeps the blank after its last
// test name, so Match("does not match: disp fpga ") ends in "fpga ", then the newline.
QString Match(const char* rest = "match!")
{
    return QStringLiteral("Analyzing Criteria ... %1\n").arg(QLatin1String(rest));
}

} // namespace

// Qt Test calls each private slot as a test and takes a slot ending in _data as the table of its
// namesake. The tests share no state, as each makes its own temporary folder, so their order does
// not matter.
class tst_tcUpdateCriteria : public QObject
{
    Q_OBJECT

private slots:
    void readAndMatch_data();
    void readAndMatch();
    void propsOfUnit();
    void unreadable_data();
    void unreadable();
    void limits_data();
    void limits();
    void deviceReadOnlyToTheLimit();
    void entitiesNeverReadOtherFiles_data();
    void entitiesNeverReadOtherFiles();
    void search_data();
    void search();
    void searchReadsEachFileOnce();
    void searchLogsBoundedMisses_data();
    void searchLogsBoundedMisses();
};

// Result 0 is a valid file and 3 a file with no release beside it. Rows with an empty text skip
// the ToString check, and rows with result 3 never reach the matcher.
void tst_tcUpdateCriteria::readAndMatch_data()
{
    // Each row streams its values in the order of these columns. Qt Test stores a plain literal as
    // a QString, so rows may mix literals and QString values.
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("text");    // ToString; checked for valid files only
    QTest::addColumn<QString>("release"); // file name; empty: none
    QTest::addColumn<tcTrellCriteriaProps>("unit");
    QTest::addColumn<QString>("analyzing");

    const QStringList tgz{QStringLiteral("rel.tgz")};
    // With the flags left out, the unit has an LED display and no G3 FPGA, so it passes the
    // default display and FPGA tests and a row can vary one thing at a time.
    const auto a8 = [](const char* version, uint32_t flags = kLed) {
        return Unit("Trell A8", version, flags);
    };

    // The revision is looked for inside the unit's version text: "4.1 Rev2" holds Rev2 and passes.
    QTest::newRow("root only: defaults")
        << Root("") << tgz << 0 << kDefaults << "rel.tgz" << a8("4.1 Rev2") << Match();
    QTest::newRow("defaults: default models only")
        << Root("") << tgz << 0 << kDefaults << "rel.tgz" << Unit("Trell M4", "Rev2", kLed)
        << Match("does not match: type ");
    // Only the failed tests are named, in the fixed order type, rev, disp, fpga. A16 is a default
    // model and Rev2 fits, so just the last two appear.
    QTest::newRow("defaults: display LED, FPGA not G3")
        << Root("") << tgz << 0 << kDefaults << "rel.tgz" << Unit("Trell A16", "Rev2", kOled | kG3)
        << Match("does not match: disp fpga ");
    // SilRev adds to the default Rev2 instead of replacing it, unlike TypeSupport, whose first
    // entry drops the default models. The revision is compared without regard to case.
    QTest::newRow("Rev3 keeps Rev2: rev2 in other case")
        << Root("<SilRev>Rev3</SilRev>") << tgz << 0
        << "Ver=\"1.7.15\" Rev=\"Rev2, Rev3\" FPGA=\"FPGA_G1\" Disp=\"LED\" "
           "Types=\"Trell A8, Trell D8, Trell A16\""
        << "rel.tgz" << a8("v4 REV2") << Match();
    QTest::newRow("Rev3 keeps Rev2: rev3 in other case")
        << Root("<SilRev>Rev3</SilRev>") << tgz << 0 << QString() << "rel.tgz" << a8("v4 rev3")
        << Match();
    QTest::newRow("Rev3 keeps Rev2: Rev4 fails")
        << Root("<SilRev>Rev3</SilRev>") << tgz << 0 << QString() << "rel.tgz" << a8("v4 Rev4")
        << Match("does not match: rev ");
    // The text "anything" does not hold Rev2, so it is the empty entry that lets this unit
    // through.
    QTest::newRow("empty SilRev passes every version")
        << Root("<SilRev/>") << tgz << 0 << QString() << "rel.tgz" << a8("anything") << Match();
    // Model names are compared exactly, unlike revisions. The unit's "Trell A8" differs from
    // "trell a8" only in case and is refused.
    QTest::newRow("TypeSupport exact: other case fails")
        << Root("<TypeSupport>trell a8</TypeSupport>") << tgz << 0
        << "Ver=\"1.7.15\" Rev=\"Rev2\" FPGA=\"FPGA_G1\" Disp=\"LED\" Types=\"trell a8\""
        << "rel.tgz" << a8("Rev2") << Match("does not match: type ");
    // Repeated TypeSupport elements add up. This row would fail a reader that keeps only the first
    // one, and the next row a reader that keeps only the last.
    QTest::newRow("two TypeSupport: both supported (second)")
        << Root("<TypeSupport>Trell M4</TypeSupport><TypeSupport>Trell A8</TypeSupport>") << tgz
        << 0
        << "Ver=\"1.7.15\" Rev=\"Rev2\" FPGA=\"FPGA_G1\" Disp=\"LED\" Types=\"Trell M4, Trell A8\""
        << "rel.tgz" << a8("Rev2") << Match();
    QTest::newRow("two TypeSupport: both supported (first)")
        << Root("<TypeSupport>Trell M4</TypeSupport><TypeSupport>Trell A8</TypeSupport>") << tgz
        << 0 << QString() << "rel.tgz" << Unit("Trell M4", "Rev2", kLed) << Match();
    QTest::newRow("oled in lower case never fits OLED")
        << Root("<DisplaySupport>oled</DisplaySupport>") << tgz << 0 << QString() << "rel.tgz"
        << a8("Rev2", kOled) << Match("does not match: disp ");
    // Together with the row above this shows that an unknown display name does not fall back to
    // LED: it refuses each unit that reports a display.
    QTest::newRow("oled in lower case: LED fails too")
        << Root("<DisplaySupport>oled</DisplaySupport>") << tgz << 0 << QString() << "rel.tgz"
        << a8("Rev2", kLed) << Match("does not match: disp ");
    // A unit without a display flag has nothing to compare, so the display test passes even for a
    // name that fits neither LED nor OLED.
    QTest::newRow("no display bit passes any display")
        << Root("<DisplaySupport>oled</DisplaySupport>") << tgz << 0 << QString() << "rel.tgz"
        << a8("Rev2", 0) << Match();
    // A unit with both flags counts as OLED. The second case of propsOfUnit describes the same
    // combination as Disp="OLED".
    QTest::newRow("OLED wins over LED")
        << Root("<DisplaySupport>OLED</DisplaySupport>") << tgz << 0 << QString() << "rel.tgz"
        << a8("Rev2", kLed | kOled) << Match();
    // The G3 name is recognised in any case, but ToString keeps the text as it was written in the
    // file.
    QTest::newRow("fpga_g3 is G3: G3 unit passes")
        << Root("<FPGA>fpga_g3</FPGA>") << tgz << 0
        << "Ver=\"1.7.15\" Rev=\"Rev2\" FPGA=\"fpga_g3\" Disp=\"LED\" "
           "Types=\"Trell A8, Trell D8, Trell A16\""
        << "rel.tgz" << a8("Rev2", kLed | kG3) << Match();
    // The FPGA test works in both directions: G3 criteria refuse a unit without the flag, and the
    // default FPGA_G1 refuses a unit with it.
    QTest::newRow("fpga_g3 is G3: other unit fails")
        << Root("<FPGA>fpga_g3</FPGA>") << tgz << 0 << QString() << "rel.tgz" << a8("Rev2")
        << Match("does not match: fpga ");
    // The unit is an A8 with LED and without G3, and its version holds neither Rev2 nor Rev9, so
    // all four tests fail. The word in the version text still turns the result into a match.
    QTest::newRow("EMULATED forces a unit failing every test")
        << Root("<TypeSupport>Trell M4</TypeSupport><SilRev>Rev9</SilRev>"
                "<DisplaySupport>OLED</DisplaySupport><FPGA>G3</FPGA>")
        << tgz << 0 << QString() << "rel.tgz" << a8("1.0 EMULATED")
        << Match("match! (EMULATED force)");
    // The note depends on the word being in the version text, not on a failed test: here the unit
    // would pass without it.
    QTest::newRow("EMULATED note also when the tests pass")
        << Root("") << tgz << 0 << QString() << "rel.tgz" << a8("EMULATED Rev2")
        << Match("match! (EMULATED force)");
    // The same criteria as in the forced row, but the word is compared with its case. The line
    // therefore lists all four failures.
    QTest::newRow("emulated in lower case gets no exception")
        << Root("<TypeSupport>Trell M4</TypeSupport><SilRev>Rev9</SilRev>"
                "<DisplaySupport>OLED</DisplaySupport><FPGA>G3</FPGA>")
        << tgz << 0 << QString() << "rel.tgz" << a8("1.0 emulated")
        << Match("does not match: type rev disp fpga ");
    // The last Version replaces earlier ones, whereas TypeSupport entries add up. The unit's text
    // holds no 9.9.9 and it still matches, so the version is only reported.
    QTest::newRow("second Version counts, never decides a match")
        << Root("<Version>1.0</Version><Version>9.9.9</Version><TypeSupport>Trell A8</TypeSupport>")
        << tgz << 0 << "Ver=\"9.9.9\" Rev=\"Rev2\" FPGA=\"FPGA_G1\" Disp=\"LED\" Types=\"Trell A8\""
        << "rel.tgz" << a8("Rev2") << Match();
    // Unknown elements are passed through, not skipped whole: the TypeSupport inside Group
    // replaces the default models, while the text of Other has no effect.
    QTest::newRow("recognised inside an unknown element")
        << Root("<Group><TypeSupport>Trell M4</TypeSupport></Group><Other>x</Other>") << tgz << 0
        << "Ver=\"1.7.15\" Rev=\"Rev2\" FPGA=\"FPGA_G1\" Disp=\"LED\" Types=\"Trell M4\""
        << "rel.tgz" << a8("Rev2") << Match("does not match: type ");
    // The misspelt elements count as unknown, so their text is dropped and the defaults stay in
    // place.
    QTest::newRow("element names are case-sensitive")
        << Root("<typesupport>Trell M4</typesupport><version>2</version>") << tgz << 0 << kDefaults
        << "rel.tgz" << a8("Rev2") << Match();
    // Names are sorted without regard to case and the first release file is taken. By character
    // code "B" (66) would come before "a" (97) and B.tgz would win.
    QTest::newRow("a.zip before B.tgz") << Root("") << QStringList{"B.tgz", "a.zip", "c.rbn"} << 0
                                        << kDefaults << "a.zip" << a8("Rev2") << Match();
    QTest::newRow("rbn is a release file") << Root("") << QStringList{"notes.txt", "x.rbn"} << 0
                                           << kDefaults << "x.rbn" << a8("Rev2") << Match();
    // The ending must be the last one and in lower case: x.tar.gz ends in .gz, Y.TGZ is in upper
    // case and z.tgz.bak ends in .bak.
    QTest::newRow("x.tar.gz and TGZ are no release: 3")
        << Root("") << QStringList{"x.tar.gz", "Y.TGZ", "z.tgz.bak"} << 3 << QString() << ""
        << a8("Rev2") << QString();
    QTest::newRow("no file beside: 3") << Root("<Version>2.0</Version>") << QStringList{} << 3
                                       << QString() << "" << a8("Rev2") << QString();
}

// The release file must be a regular file of the variant's own folder: a link named like a
// release is not one, whatever it points at.
void tst_tcUpdateCriteria::readAndMatch()
{
    QFETCH(QString, xml);
    QFETCH(QStringList, files);
    QFETCH(int, result);
    QFETCH(QString, text);
    QFETCH(QString, release);
    QFETCH(tcTrellCriteriaProps, unit);
    QFETCH(QString, analyzing);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("v1"));
    QVERIFY(WriteVariant(folder, xml, files));
    // The link leads to an existing regular file, so a check that followed links would accept
    // link.tgz and return a valid result instead of 3.
    if (release.isEmpty())
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("v1/criteria.xml")),
                            folder + QStringLiteral("/link.tgz")));

    tcUpdateCriteria criteria;
    QCOMPARE(criteria.ReadCriteria(folder + QStringLiteral("/criteria.xml")), result);
    // The release path is expected as an absolute path in the criteria file's folder, not as the
    // bare name of the column.
    QCOMPARE(criteria.GetReleaseFile(),
             release.isEmpty() ? QString() : QDir(folder).absoluteFilePath(release));
    if (result != tcUpdateCriteria::kValid)
        return;
    if (!text.isEmpty())
        QCOMPARE(criteria.ToString(), text);

    const tcCriteriaMatch match = MatchTrellCriteria(criteria, unit);
    QCOMPARE(match.logLine, analyzing);
    // The expected flag is derived from the expected line. "... match!" occurs in both passing
    // forms, while a failing line has "does not" right after the dots and so never holds it.
    QCOMPARE(match.matches, analyzing.contains(QLatin1String("... match!")));
}

// Checks how a unit's properties are taken from a live square: the type number becomes the model
// name, the version text is kept whole and the flags are copied unchanged.
void tst_tcUpdateCriteria::propsOfUnit()
{
    struct tcCase
    {
        uint32_t type;
        const char* version;
        uint32_t flags;
        const char* described;
    };
    // The cases cover both FPGA texts and the three display texts. Both display flags give OLED,
    // one LED flag gives LED and no flag gives NONE.
    const tcCase cases[] = {
        {1, "4.2 Rev2", kLed, R"(Rev="4.2 Rev2" FPGA="!G3" Disp="LED" Type="Trell A8")"},
        {5, "x", kLed | kOled | kG3, R"(Rev="x" FPGA="G3" Disp="OLED" Type="Trell A16")"},
        {0xFFFE, "", 0, R"(Rev="" FPGA="!G3" Disp="NONE" Type="PC Audio Driver")"},
    };
    for (const tcCase& c : cases) {
        tcSquare square(TestAnnouncement(7, c.type));
        // This is a copy, so the changed flags reach the square only through SetTrellInfo. The
        // version text is set directly in the square's state. Both must be done before Of reads
        // them.
        tcTrellInfo info = square.TrellInfo();
        info.featureFlags = c.flags;
        square.SetTrellInfo(info);
        square.State().swVersionText = c.version;
        const tcTrellCriteriaProps props = tcTrellCriteriaProps::Of(square);
        QCOMPARE(props.featureFlags, c.flags);
        QCOMPARE(props.Describe(), QLatin1String(c.described));
    }
}

void tst_tcUpdateCriteria::unreadable_data()
{
    QTest::addColumn<QByteArray>("bytes"); // empty: no file at all

    QTest::newRow("missing file") << QByteArray();
    QTest::newRow("not well-formed") << QByteArray("<UpdateCriteria><Version>2</UpdateCriteria>");
    // The input stops inside a TypeSupport, so the text read so far must not count as a model.
    QTest::newRow("ends early") << QByteArray("<UpdateCriteria><TypeSupport>Trell A8");
    // A child element is an error only inside an element the reader recognises. The Group row of
    // readAndMatch shows that one inside an unknown element is fine.
    QTest::newRow("child inside a recognised element")
        << QByteArray("<UpdateCriteria><SilRev><b>Rev3</b></SilRev></UpdateCriteria>");
    // The length is passed because the fourth byte is zero, where a C string would end. The 12
    // counts four escaped bytes, seven letters and the literal's own closing zero.
    QTest::newRow("not XML at all") << QByteArray("\x1f\x8b\x08\x00garbage", 12);
}

// Values read before the error stay unused: the release file stays empty even with one beside.
void tst_tcUpdateCriteria::unreadable()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(WriteBytes(dir.filePath(QStringLiteral("rel.tgz")), "x"));
    const QString path = dir.filePath(QStringLiteral("criteria.xml"));
    if (!bytes.isEmpty())
        QVERIFY(WriteBytes(path, bytes));

    tcUpdateCriteria criteria;
    // The cast gives both sides of QCOMPARE the type int, which ReadCriteria returns.
    QCOMPARE(criteria.ReadCriteria(path), int(tcUpdateCriteria::kUnreadable));
    QCOMPARE(criteria.GetReleaseFile(), QString());
}

void tst_tcUpdateCriteria::limits_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("kept");   // valid files: a text ToString holds
    QTest::addColumn<QString>("reason"); // refused files; %P: the criteria file's path

    // The inputs are built from the constants, but the expected reasons spell out 65536 and 256.
    // Changing a limit means changing those texts too, and the 257 in search_data.
    const int maxBytes = tcUpdateCriteria::kMaxFileBytes;
    const int maxChars = tcUpdateCriteria::kMaxElementChars;
    // A whole file of `size` bytes whose bulk is the text of an element nobody reads.
    const auto ofSize = [](int size) {
        const QByteArray head = "<UpdateCriteria><Notes>";
        const QByteArray tail = "</Notes></UpdateCriteria>";
        // Head and tail take 23 and 25 bytes, so a size of 65536 leaves 65488 bytes of filler. The
        // size must be at least 48 for the sum to come out right.
        return head + QByteArray(size - head.size() - tail.size(), 'n') + tail;
    };
    // Both values go into one arg call, which fills the name in twice and does not look for place
    // markers inside the inserted text.
    const auto element = [](const char* name, const QString& text) {
        return QStringLiteral("<UpdateCriteria><%1>%2</%1></UpdateCriteria>")
            .arg(QLatin1String(name), text)
            .toUtf8();
    };

    // The limit is inclusive. Notes is not a recognised element, so the long text leaves the
    // defaults untouched and only the file's size is under test.
    QTest::newRow("file at the limit") << ofSize(maxBytes) << 0 << kDefaults << QString();
    QTest::newRow("file one past the limit")
        << ofSize(maxBytes + 1) << 1 << QString() << "Criteria file %P is larger than 65536 bytes";
    // These are the recognised elements, each held to the same limit of characters. ToString shows
    // the text of all five, so the kept column can be checked for each.
    for (const char* name : {"Version", "TypeSupport", "SilRev", "DisplaySupport", "FPGA"}) {
        const QString atLimit(maxChars, QLatin1Char('x'));
        QTest::addRow("%s at the limit", name)
            << element(name, atLimit) << 0 << atLimit << QString();
        // The arg call fills %1 only. %P is no place marker to QString and stays in the text until
        // limits() puts in the path, which is not known before the temporary folder exists.
        QTest::addRow("%s one past the limit", name)
            << element(name, atLimit + QLatin1Char('x')) << 1 << QString()
            << QStringLiteral("Criteria file %P: element %1 holds more than 256 characters")
                   .arg(QLatin1String(name));
    }
    // Characters, not bytes: each is two bytes in UTF-8 or five as a reference.
    QTest::newRow("characters of several bytes at the limit")
        << element("Version", QString(maxChars, QChar(0xe9))) << 0 << QString(maxChars, QChar(0xe9))
        << QString();
    // Length is counted after references are resolved: 256 times the five characters of the
    // reference make 1280 bytes in the file but 256 characters in the element.
    QTest::newRow("references at the limit")
        << element("Version", QStringLiteral("&amp;").repeated(maxChars)) << 0
        << QString(maxChars, QLatin1Char('&')) << QString();
    // 1024 characters pass here because the limit per element covers only text that is kept. The
    // size limit of the file still applies.
    QTest::newRow("an element nobody reads may be longer")
        << element("Notes", QString(maxChars * 4, QLatin1Char('n'))) << 0 << kDefaults << QString();
}

// The tests and the log see a refused file as unreadable: its release file stays empty.
void tst_tcUpdateCriteria::limits()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, result);
    QFETCH(QString, kept);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(WriteBytes(dir.filePath(QStringLiteral("rel.tgz")), "x"));
    const QString path = dir.filePath(QStringLiteral("criteria.xml"));
    QVERIFY(WriteBytes(path, bytes));

    tcUpdateCriteria criteria;
    QCOMPARE(criteria.ReadCriteria(path), result);
    // The reason must be empty for a valid file, so this line checks both kinds of row. The
    // replace changes only the fetched copy of the column.
    QCOMPARE(criteria.GetReason(), reason.replace(QLatin1String("%P"), path));
    // The kept text is one field among the others on the line, so it is searched for instead of
    // compared with the whole.
    if (result == tcUpdateCriteria::kValid)
        QVERIFY2(criteria.ToString().contains(kept), qPrintable(criteria.ToString()));
    else
        QCOMPARE(criteria.GetReleaseFile(), QString());
}

// A device that never ends is read no further than the limit allows, and the next file read into
// the same object carries no reason of its own.
void tst_tcUpdateCriteria::deviceReadOnlyToTheLimit()
{
    // /dev/zero reports a size of 0, so asking for the size beforehand would not stop it. The
    // refusal has to come from counting the bytes actually read. The test needs a Unix-like
    // system.
    tcUpdateCriteria criteria;
    QCOMPARE(criteria.ReadCriteria(QStringLiteral("/dev/zero")),
             int(tcUpdateCriteria::kUnreadable));
    QCOMPARE(criteria.GetReason(),
             QStringLiteral("Criteria file /dev/zero is larger than 65536 bytes"));

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The variant is the temporary folder itself, so criteria.xml and rel.tgz lie directly in it.
    // The same criteria object is reused on purpose: the reason of the first read must be cleared.
    QVERIFY(WriteVariant(dir.path(), Root(""), {"rel.tgz"}));
    QCOMPARE(criteria.ReadCriteria(dir.filePath(QStringLiteral("criteria.xml"))),
             int(tcUpdateCriteria::kValid));
    QCOMPARE(criteria.GetReason(), QString());
}

// Any entity declaration makes the result 1, whether it names a file or holds plain text. A
// DOCTYPE without one is accepted.
void tst_tcUpdateCriteria::entitiesNeverReadOtherFiles_data()
{
    QTest::addColumn<QString>("xml"); // @URL: the secret file's URL, @PATH: its path
    QTest::addColumn<int>("result");

    QTest::newRow("external entity by URL")
        << "<?xml version=\"1.0\"?><!DOCTYPE UpdateCriteria [<!ENTITY x SYSTEM \"@URL\">]>"
           "<UpdateCriteria><Version>&x;</Version><TypeSupport>&x;</TypeSupport></UpdateCriteria>"
        << 1;
    QTest::newRow("external entity by path")
        << "<?xml version=\"1.0\"?><!DOCTYPE UpdateCriteria [<!ENTITY x SYSTEM \"@PATH\">]>"
           "<UpdateCriteria><Version>&x;</Version></UpdateCriteria>"
        << 1;
    QTest::newRow("internal entity")
        << "<?xml version=\"1.0\"?><!DOCTYPE UpdateCriteria [<!ENTITY x \"Trell A8\">]>"
           "<UpdateCriteria><TypeSupport>&x;</TypeSupport></UpdateCriteria>"
        << 1;
    // Expanded, a is 10 letters, b is 100 and c is 800. The slot checks that no run of these
    // letters turns up in ToString.
    QTest::newRow("nested entities")
        << "<?xml version=\"1.0\"?><!DOCTYPE UpdateCriteria [<!ENTITY a \"aaaaaaaaaa\">"
           "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c "
           "\"&b;&b;&b;&b;&b;&b;&b;&b;\">]>"
           "<UpdateCriteria><Version>&c;</Version></UpdateCriteria>"
        << 1;
    // The reference stands inside the DOCTYPE and the body is empty, so the refusal must come from
    // the declarations and not from an element's text.
    QTest::newRow("parameter entity to the file")
        << "<?xml version=\"1.0\"?><!DOCTYPE UpdateCriteria [<!ENTITY % p SYSTEM \"@URL\"> %p;]>"
           "<UpdateCriteria/>"
        << 1;
    // An external subset is never fetched; without declarations of its own the document is valid.
    QTest::newRow("external subset")
        << "<?xml version=\"1.0\"?><!DOCTYPE UpdateCriteria SYSTEM \"@URL\">"
           "<UpdateCriteria><Version>2</Version></UpdateCriteria>"
        << 0;
    QTest::newRow("plain DOCTYPE")
        << "<?xml version=\"1.0\"?><!DOCTYPE UpdateCriteria><UpdateCriteria/>" << 0;
}

// The secret file holds a marker and a well-formed element, so that a reader that did fetch it
// would show the marker in some field.
void tst_tcUpdateCriteria::entitiesNeverReadOtherFiles()
{
    QFETCH(QString, xml);
    QFETCH(int, result);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString secret = dir.filePath(QStringLiteral("secret.txt"));
    QVERIFY(WriteBytes(secret, "SECRET-MARKER-4711"));
    // The placeholders are filled in here because the temporary path exists only at run time. The
    // r.tgz beside the criteria makes an accepted document give 0 instead of 3.
    QVERIFY(WriteVariant(dir.filePath(QStringLiteral("v")),
                         xml.replace(QLatin1String("@URL"), QUrl::fromLocalFile(secret).toString())
                             .replace(QLatin1String("@PATH"), secret),
                         {"r.tgz"}));

    tcUpdateCriteria criteria;
    QCOMPARE(criteria.ReadCriteria(dir.filePath(QStringLiteral("v/criteria.xml"))), result);
    // Checked for refused documents too, so text taken in before the refusal may not show up in
    // the fields either.
    QVERIFY2(!criteria.ToString().contains(QLatin1String("SECRET")),
             qPrintable(criteria.ToString()));
    QVERIFY(!criteria.ToString().contains(QLatin1String("aaaa")));
}

void tst_tcUpdateCriteria::search_data()
{
    // Variants: folder name -> criteria (null: none) and files. Logs: %W the work folder.
    using tcVariants = QList<QPair<QString, QPair<QString, QStringList>>>;
    QTest::addColumn<tcVariants>("variants");
    QTest::addColumn<bool>("hasUnit");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("release");
    QTest::addColumn<QString>("log");

    // The unit in search() is an A8, so forD8 is the variant that never fits and forA8 the one
    // that does. Its Version 2.0 is what search() expects on a match.
    const QString forD8 = Root("<Version>2.1</Version><TypeSupport>Trell D8</TypeSupport>");
    const QString forA8 = Root("<Version>2.0</Version><TypeSupport>Trell A8</TypeSupport>");
    const QString validD8 = QStringLiteral("valid criteria: Ver=\"2.1\" Rev=\"Rev2\" "
                                           "FPGA=\"FPGA_G1\" Disp=\"LED\" Types=\"Trell D8\"\n");
    const QString validA8 = QStringLiteral("valid criteria: Ver=\"2.0\" Rev=\"Rev2\" "
                                           "FPGA=\"FPGA_G1\" Disp=\"LED\" Types=\"Trell A8\"\n");
    const auto variant = [](const char* name, const QString& xml, const QStringList& files) {
        return qMakePair(QString::fromLatin1(name), qMakePair(xml, files));
    };
    // The outcome column is an int, so the scoped enum values are cast here and again in search()
    // before they are compared.
    const int matched = int(tcReleaseSearch::teOutcome::Matched);
    const int noMatch = int(tcReleaseSearch::teOutcome::NoMatch);
    const int corrupt = int(tcReleaseSearch::teOutcome::Corrupt);

    // v2 is written first, yet the log begins with v1: the variants are taken in name order, not
    // in the order of creation.
    QTest::newRow("second variant fits")
        << tcVariants{variant("v2", forA8, {"a8.tgz"}), variant("v1", forD8, {"d8.tgz"})} << true
        << matched << "v2/a8.tgz"
        << "Reading Criteria: %W/v1/criteria.xml\n" + validD8 + Match("does not match: type ") +
               "Reading Criteria: %W/v2/criteria.xml\n" + validA8 + Match();
    // The search ends at the first variant that fits, so the log holds no line about b although it
    // fits as well.
    QTest::newRow("two fit: first in name order, case ignored")
        << tcVariants{variant("b", forA8, {"b.tgz"}), variant("A", forA8, {"a.tgz"})} << true
        << matched << "A/a.tgz"
        << "Reading Criteria: %W/A/criteria.xml\n" + validA8 + Match();
    // A folder without criteria.xml is passed over with no log line, even if it holds a release
    // file.
    QTest::newRow("none fits") << tcVariants{variant("v1", forD8, {"d8.tgz"}),
                                             variant("empty", QString(), {"x.tgz"})}
                               << true << noMatch << ""
                               << "Reading Criteria: %W/v1/criteria.xml\n" + validD8 +
                                      Match("does not match: type ");
    // v2 would fit, but an unreadable variant before it ends the search with Corrupt and no
    // release. This parse error has no further reason, so no line follows it.
    QTest::newRow("unreadable criteria stops the search")
        << tcVariants{variant("v1", "<UpdateCriteria>", {"d8.tgz"}),
                      variant("v2", forA8, {"a8.tgz"})}
        << true << corrupt << ""
        << "Reading Criteria: %W/v1/criteria.xml\nparse error\n";
    // The document itself is well-formed, but the missing release file takes the place of the
    // "valid criteria" line and ends the search as an unreadable file does.
    QTest::newRow("no release file stops the search")
        << tcVariants{variant("v1", forD8, {"readme.txt"}), variant("v2", forA8, {"a8.tgz"})}
        << true << corrupt << ""
        << "Reading Criteria: %W/v1/criteria.xml\nno .tgz or .rbn or .zip file\n";
    // The reason follows the result's line.
    QTest::newRow("an over-long element stops the search")
        << tcVariants{variant("v1",
                              "<UpdateCriteria><Version>" + QString(257, 'x') +
                                  "</Version></UpdateCriteria>",
                              {"d8.tgz"}),
                      variant("v2", forA8, {"a8.tgz"})}
        << true << corrupt << ""
        << "Reading Criteria: %W/v1/criteria.xml\nparse error\nCriteria file "
           "%W/v1/criteria.xml: element Version holds more than 256 characters\n";
    // Without a unit the criteria are still read and logged, but there is no "Analyzing" line and
    // the outcome is NoMatch, although the variant would fit an A8.
    QTest::newRow("no unit: read, never matched")
        << tcVariants{variant("v1", forA8, {"a8.tgz"})} << false << noMatch << ""
        << "Reading Criteria: %W/v1/criteria.xml\n" + validA8;
    // The name "." puts the criteria and release directly into the work folder. They would fit the
    // unit, so the empty log shows that only subfolders count as variants.
    QTest::newRow("files of the top level are not looked at")
        << tcVariants{variant(".", forA8, {"a8.tgz"})} << true << noMatch << ""
        << "";
}

// A link in the work folder to a variant outside it is never followed.
void tst_tcUpdateCriteria::search()
{
    using tcVariants = QList<QPair<QString, QPair<QString, QStringList>>>;
    // The alias is needed because the commas of the full type would split the macro's arguments.
    // It must name the same type as the column in search_data.
    QFETCH(tcVariants, variants);
    QFETCH(bool, hasUnit);
    QFETCH(int, outcome);
    QFETCH(QString, release);
    QFETCH(QString, log);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString work = dir.filePath(QStringLiteral("trells"));
    for (const auto& v : variants)
        QVERIFY(WriteVariant(work + QLatin1Char('/') + v.first, v.second.first, v.second.second));
    const QString outside = dir.filePath(QStringLiteral("outside"));
    // The outside variant has default criteria and would fit the A8 unit. Its link is named to
    // sort before the other folders, so following it would change the log or the chosen release.
    QVERIFY(WriteVariant(outside, Root(""), {"evil.tgz"}));
    QVERIFY(QFile::link(outside, work + QStringLiteral("/0-linked")));

    const tcTrellCriteriaProps unit = Unit("Trell A8", "Rev2", kLed);
    tcReleaseSearch search(work);
    // Read takes in the variants and must come before Find, which matches one unit against them. A
    // null unit stands for an installation without one.
    search.Read();
    const tcReleaseSearch::tsResult found = search.Find(hasUnit ? &unit : nullptr);
    QCOMPARE(found.log, QString(log).replace(QLatin1String("%W"), work));
    QCOMPARE(int(found.outcome), outcome);
    QCOMPARE(found.releaseFile, release.isEmpty() ? QString() : work + QLatin1Char('/') + release);
    // The rows that match all do so through forA8, so the version is 2.0. With any other outcome
    // it must stay empty.
    QCOMPARE(found.version, found.outcome == tcReleaseSearch::teOutcome::Matched ? "2.0" : "");
}

// The units of one installation are matched against the criteria files as read once: a file
// changed on disk afterwards is never read again.
void tst_tcUpdateCriteria::searchReadsEachFileOnce()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString work = dir.filePath(QStringLiteral("trells"));
    QVERIFY(WriteVariant(work + QStringLiteral("/v1"),
                         Root("<Version>2.1</Version><TypeSupport>Trell D8</TypeSupport>"),
                         {"d8.tgz"}));
    QVERIFY(WriteVariant(work + QStringLiteral("/v2"),
                         Root("<Version>2.0</Version><TypeSupport>Trell A8</TypeSupport>"),
                         {"a8.tgz"}));
    tcReleaseSearch search(work);
    search.Read();
    const tcTrellCriteriaProps a8 = Unit("Trell A8", "Rev2", kLed);
    const tcTrellCriteriaProps d8 = Unit("Trell D8", "Rev2", kLed);
    const tcReleaseSearch::tsResult first = search.Find(&a8);
    QCOMPARE(first.releaseFile, work + QStringLiteral("/v2/a8.tgz"));
    // Both files become malformed, so reading either one again would end the search as Corrupt
    // instead of giving the same match.
    for (const char* variant : {"/v1/criteria.xml", "/v2/criteria.xml"})
        QVERIFY(WriteBytes(work + QLatin1String(variant), "<UpdateCriteria>"));
    const tcReleaseSearch::tsResult again = search.Find(&a8);
    // The second search gives the same log and not a longer one: each Find starts its own text and
    // repeats the lines kept from Read.
    QCOMPARE(again.log, first.log);
    QCOMPARE(again.releaseFile, first.releaseFile);
    // A different unit is matched against the stored criteria too, and gets v1 although that file
    // is now broken on disk.
    const tcReleaseSearch::tsResult other = search.Find(&d8);
    QCOMPARE(int(other.outcome), int(tcReleaseSearch::teOutcome::Matched));
    QCOMPARE(other.releaseFile, work + QStringLiteral("/v1/d8.tgz"));
    QCOMPARE(other.version, QStringLiteral("2.1"));
}

// A unit's log names each criteria file it was matched against up to the limit of files that do
// not fit it; past it, one line counts the rest, before the lines of the file that ended the
// search.
void tst_tcUpdateCriteria::searchLogsBoundedMisses_data()
{
    QTest::addColumn<int>("misses");
    QTest::addColumn<bool>("matches");
    const int limit = tcReleaseSearch::kLoggedMisses;
    // With exactly the limit of misses no summary line is due, so the lines of the match follow
    // the last miss directly.
    QTest::newRow("misses at the limit, then a match") << limit << true;
    QTest::newRow("misses one past the limit, then a match") << limit + 1 << true;
    QTest::newRow("misses one past the limit, no match") << limit + 1 << false;
}

void tst_tcUpdateCriteria::searchLogsBoundedMisses()
{
    QFETCH(int, misses);
    QFETCH(bool, matches);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString work = dir.filePath(QStringLiteral("trells"));
    for (int n = 0; n < misses; ++n) {
        // The number is padded to three digits, v000, v001 and so on, so that name order equals
        // number order.
        QVERIFY(WriteVariant(work + QStringLiteral("/v%1").arg(n, 3, 10, QLatin1Char('0')),
                             Root("<TypeSupport>Trell D8</TypeSupport>"), {"d8.tgz"}));
    }
    if (matches) {
        // "w" sorts after each of the "v" folders, so the search passes all the misses before it
        // reaches the variant that fits.
        QVERIFY(WriteVariant(work + QStringLiteral("/w"),
                             Root("<TypeSupport>Trell A8</TypeSupport>"), {"a8.tgz"}));
    }
    tcReleaseSearch search(work);
    search.Read();
    const tcTrellCriteriaProps unit = Unit("Trell A8", "Rev2", kLed);
    const tcReleaseSearch::tsResult found = search.Find(&unit);
    const int logged = qMin(misses, tcReleaseSearch::kLoggedMisses);
    QCOMPARE(found.log.count(Match("does not match: type ")), logged);
    // The matching file is always logged in full and does not count towards the limit, hence one
    // reading line more than there are logged misses.
    QCOMPARE(found.log.count(QLatin1String("Reading Criteria: ")), logged + (matches ? 1 : 0));
    // One miss past the limit gives "... and 1 more criteria files that do not fit". At the limit
    // misses equals logged and the text is empty.
    const QString unlisted =
        misses > logged ? QStringLiteral("... and %1 more criteria files that do not fit\n")
                              .arg(misses - logged)
                        : QString();
    const QString matched =
        matches
            ? QStringLiteral("Reading Criteria: %1/w/criteria.xml\nvalid criteria: Ver=\"1.7.15\" "
                             "Rev=\"Rev2\" FPGA=\"FPGA_G1\" Disp=\"LED\" Types=\"Trell A8\"\n")
                      .arg(work) +
                  Match()
            : QString();
    // Comparing the end of the log fixes the order: the last logged miss, the line counting the
    // rest, then the matching variant. Without a match the log ends with the counting line.
    QVERIFY2(found.log.endsWith(Match("does not match: type ") + unlisted + matched),
             qPrintable(found.log));
    QCOMPARE(found.releaseFile, matches ? work + QStringLiteral("/w/a8.tgz") : QString());
}

// Runs the tests on a QCoreApplication, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(tst_tcUpdateCriteria)
#include "tst_tcUpdateCriteria.moc"
