/*
 * Exercises the store that keeps operators' texts for source and destination signals and saves
 * them as XML. Texts come in through the setters, Load or LoadFromBytes; a change marks the store,
 * and FlushIfDirty or SaveDocument writes the file. A new store on the same folder then reads it
 * back, as after a restart of the program. The later tests turn to files that are damaged, refer
 * to other files or cannot be written.
 */
#include "gui/signals/tcSigUserInfo.h"

#include "common/core/SignalId.h"
#include "common/core/TextHelpers.h"
#include "gui/signals/tcSigUserInfoListener.h"
#include "tests/support/FileBytes.h"

#include <QtTest>

namespace {

const uint32_t kSrc = MakeSigId(3, kSigDevTrell, 0, 17);
const uint32_t kDst = MakeSigId(3, kSigDevTrell, 0, 4);
// A bridge set other than 0 writes its number with two digits.
const uint32_t kBridge = MakeSigId(9, kSigDevBridge, 1, 3);

// Gives an empty array when the file cannot be opened, so a missing file fails the comparison with
// the expected bytes.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray Document(const QByteArray& body)
{
    return QByteArray(tcXmlData::kDeclaration) + body;
}

} // namespace

class tst_tcSigUserInfo : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void twoLineTextSavedByTheTimerReadsBack();
    void textsReadBackUnchanged_data();
    void textsReadBackUnchanged();
    void setOperationsMarkOnlyChanges();
    void destinationsAreWrittenBeforeSources();
    void elementRules_data();
    void elementRules();
    void brokenFileIsKeptAndNotOverwritten();
    void externalEntityIsNeverRead();
    void aFailedSaveKeepsTheChangesMarked();
    void listenerServesPlainText();

private:
    // Destroys the store made before, so pointers from earlier calls are no longer valid. The
    // folder stays the same, which lets a second call read what the first store saved. The
    // callback looks up m_dir when it is called.
    tcSigUserInfo* Make()
    {
        m_info = std::make_unique<tcSigUserInfo>([this] { return m_dir->path(); });
        return m_info.get();
    }
    QString FilePath() const { return m_dir->filePath(tcSigUserInfo::kFileName); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<tcSigUserInfo> m_info;
};

// The old store goes before the folder that its callback refers to. Replacing m_dir deletes the
// previous folder with its files.
void tst_tcSigUserInfo::init()
{
    m_info.reset();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// Follows one text through its forms: a line feed when set, a br marker in the store, the marker
// with escaped brackets in the file, and a line feed again after rereading.
void tst_tcSigUserInfo::twoLineTextSavedByTheTimerReadsBack()
{
    tcSigUserInfo* info = Make();
    QCOMPARE(info->Load(), -1); // no file yet
    info->SetSrcText(kSrc, QStringLiteral("first line\nsecond line"));
    QCOMPARE(QString(info->GetSrcInfo(kSrc).c_str()), QStringLiteral("first line<br>second line"));
    // The result tells whether a save was tried: true for the marked change, then false once the
    // store is clean.
    QVERIFY(info->FlushIfDirty());
    QVERIFY(!info->IsDirty());
    QVERIFY(!info->FlushIfDirty());

    const QByteArray file = ReadAll(FilePath());
    QVERIFY(file.contains("  <src id=\"3.0.0.17\" info=\"first line&lt;br&gt;second line\"/>\n"));
    // execute returns -2 when the program cannot be started, so this check needs xmllint
    // installed.
    QCOMPARE(QProcess::execute("xmllint", {"--noout", FilePath()}), 0);

    tcSigUserInfo* reread = Make();
    QCOMPARE(reread->Load(), 0);
    QVERIFY(!reread->IsDirty());
    QCOMPARE(QString(reread->GetSrcInfo(kSrc).c_str()),
             QStringLiteral("first line<br>second line"));
    QCOMPARE(reread->GetSrcText(kSrc), QStringLiteral("first line\nsecond line"));
}

// Tab and carriage return survive only as character references, since an XML parser turns the bare
// characters in an attribute into spaces. A br marker typed by the operator cannot be told from a
// stored line break and comes back as one.
void tst_tcSigUserInfo::textsReadBackUnchanged_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("readBack");
    QTest::newRow("markup") << QStringLiteral("a\"b & c'd <e>") << QStringLiteral("a\"b & c'd <e>");
    QTest::newRow("not latin-1") << QStringLiteral("Студия ☃ 東京")
                                 << QStringLiteral("Студия ☃ 東京");
    QTest::newRow("tab and return") << QStringLiteral("a\tb\rc") << QStringLiteral("a\tb\rc");
    // XML cannot hold other control characters: they are left out rather than spoil the file.
    QTest::newRow("control") << QStringLiteral("bell\x07!") << QStringLiteral("bell!");
    QTest::newRow("stored marker") << QStringLiteral("x<br>y") << QStringLiteral("x\ny");
}

// The second entry is a source, which the file lists after the destination. It reads back only if
// the unusual text before it did not upset the rest of the file.
void tst_tcSigUserInfo::textsReadBackUnchanged()
{
    QFETCH(QString, text);
    QFETCH(QString, readBack);
    tcSigUserInfo* info = Make();
    // Names the file to save to; a store that has not been through Load needs this before
    // SaveDocument.
    info->SetDefaultFileName();
    info->SetDstText(kDst, text);
    info->SetSrcText(kBridge, QStringLiteral("after"));
    QCOMPARE(info->SaveDocument(), 0);
    QCOMPARE(QProcess::execute("xmllint", {"--noout", FilePath()}), 0);

    tcSigUserInfo* reread = Make();
    QCOMPARE(reread->Load(), 0);
    QCOMPARE(reread->GetDstText(kDst), readBack);
    QCOMPARE(reread->GetSrcText(kBridge), QStringLiteral("after"));
}

// Loading, or setting a text that is already there, leaves the store clean, so the timer has
// nothing to write.
void tst_tcSigUserInfo::setOperationsMarkOnlyChanges()
{
    tcSigUserInfo* info = Make();
    QCOMPARE(info->LoadFromBytes(Document("<tlnx_sig_userinfo><src id=\"3.0.0.17\" info=\"x\"/>"
                                          "</tlnx_sig_userinfo>")),
             0);
    QVERIFY(!info->IsDirty());
    info->SetSrcInfo(kSrc, "x");
    QVERIFY(!info->IsDirty());
    // An empty text for a new id is an entry, but the file does not list it.
    info->SetDstInfo(kDst, "");
    QVERIFY(info->IsDirty());
    QCOMPARE(info->DstEntries().size(), size_t(1));
    QVERIFY(!info->BuildDocument().contains("<dst"));
}

void tst_tcSigUserInfo::destinationsAreWrittenBeforeSources()
{
    tcSigUserInfo* info = Make();
    info->SetSrcInfo(kSrc, "s1");
    info->SetDstInfo(kBridge, "d1");
    info->SetSrcInfo(kBridge, "s2");
    info->SetDstInfo(kDst, "d2");
    info->SetSrcInfo(kSrc, "s1 again");
    QCOMPARE(info->BuildDocument(), Document("<tlnx_sig_userinfo>\n"
                                             "  <dst id=\"9.5.1.03\" info=\"d1\"/>\n"
                                             "  <dst id=\"3.0.0.4\" info=\"d2\"/>\n"
                                             "  <src id=\"3.0.0.17\" info=\"s1 again\"/>\n"
                                             "  <src id=\"9.5.1.03\" info=\"s2\"/>\n"
                                             "</tlnx_sig_userinfo>\n"));
}

// Each row loads with result 0; the rows differ in which elements count. An element needs to be a
// direct child of the right root and to have an id and a text that are not empty. The id may be
// dotted or hexadecimal: 00C00011 is 3.0.0.17.
void tst_tcSigUserInfo::elementRules_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("expected"); // "src|dst id text"

    QTest::newRow("attributes in either order")
        << QByteArray("<tlnx_sig_userinfo><dst info=\"a\" id=\"3.0.0.4\"/></tlnx_sig_userinfo>")
        << QStringList{"dst 3.0.0.4 a"};
    QTest::newRow("two-digit bridge number and hexadecimal id")
        << QByteArray("<tlnx_sig_userinfo><src id=\"9.5.1.03\" info=\"b\"/>"
                      "<src id=\"00C00011\" info=\"c\"/></tlnx_sig_userinfo>")
        << QStringList{"src 9.5.1.03 b", "src 3.0.0.17 c"};
    QTest::newRow("outside the root or nested")
        << QByteArray("<other><dst id=\"3.0.0.4\" info=\"x\"/></other>") << QStringList{};
    QTest::newRow("nested in dst")
        << QByteArray("<tlnx_sig_userinfo><dst id=\"3.0.0.4\" info=\"a\"><dst id=\"3.0.0.5\" "
                      "info=\"x\"/></dst><unknown><src id=\"3.0.0.17\" info=\"y\"/></unknown>"
                      "</tlnx_sig_userinfo>")
        << QStringList{"dst 3.0.0.4 a"};
    QTest::newRow("without id or text")
        << QByteArray("<tlnx_sig_userinfo><dst info=\"a\"/><dst id=\"\" info=\"b\"/>"
                      "<src id=\"3.0.0.17\" info=\"\"/></tlnx_sig_userinfo>")
        << QStringList{};
    QTest::newRow("last text of an id wins")
        << QByteArray("<tlnx_sig_userinfo><src id=\"3.0.0.17\" info=\"one\"/>"
                      "<src id=\"3.0.0.17\" info=\"two\"/></tlnx_sig_userinfo>")
        << QStringList{"src 3.0.0.17 two"};
}

void tst_tcSigUserInfo::elementRules()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, expected);
    tcSigUserInfo* info = Make();
    QCOMPARE(info->LoadFromBytes(Document(body)), 0);
    QStringList found;
    // std::pair holds copies of the entry lists, which last for the whole loop.
    for (const auto& [entries, kind] :
         {std::pair(info->DstEntries(), "dst"), std::pair(info->SrcEntries(), "src")}) {
        for (const tcSigUserInfoEntry& entry : entries)
            found << QStringLiteral("%1 %2 %3")
                         .arg(kind, SigIdToDotted(entry.id).c_str(), entry.text.c_str());
    }
    QCOMPARE(found, expected);
}

// A file cut in half makes Load return -1 and set LoadFailed, with the damaged bytes kept under a
// name ending in .bad. The store shows what it could read, but leaves the file alone until a text
// is changed.
void tst_tcSigUserInfo::brokenFileIsKeptAndNotOverwritten()
{
    tcSigUserInfo* info = Make();
    info->SetDefaultFileName();
    // Fifty entries leave whole ones ahead of the cut, so there is something to show after the
    // failed load.
    for (uint32_t n = 0; n < 50; ++n)
        info->SetSrcInfo(MakeSigId(3, kSigDevTrell, 0, n), "a text of the operator");
    QCOMPARE(info->SaveDocument(), 0);
    const QByteArray whole = ReadAll(FilePath());
    const QByteArray truncated = whole.left(whole.size() / 2);
    QVERIFY(WriteBytes(FilePath(), truncated));

    info = Make();
    // Expected warnings are announced before the call that gives them. QtTest fails the test if
    // one does not come.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Parse error at line .*"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^The unreadable file .* is kept as .*"));
    QCOMPARE(info->Load(), -1);
    QVERIFY(info->LoadFailed());
    QVERIFY(!info->IsDirty());
    QVERIFY(!info->SrcEntries().empty()); // what could be read is shown
    QCOMPARE(ReadAll(FilePath() + ".bad"), truncated);

    // Neither the timer nor the end of the program touch it while nothing changes.
    QVERIFY(!info->FlushIfDirty());
    // Returns 0 although nothing is written: holding back does not count as an error.
    QCOMPARE(info->SaveDocument(), 0);
    QCOMPARE(ReadAll(FilePath()), truncated);

    // An operator's change is saved; the broken file stays kept.
    info->SetSrcInfo(kSrc, "changed");
    QVERIFY(info->FlushIfDirty());
    QVERIFY(ReadAll(FilePath()).contains("info=\"changed\""));
    QCOMPARE(ReadAll(FilePath() + ".bad"), truncated);
}

void tst_tcSigUserInfo::externalEntityIsNeverRead()
{
    const QByteArray secret = "<src id=\"3.0.0.5\" info=\"SECRET\"/>";
    QVERIFY(WriteBytes(m_dir->filePath("secret.txt"), secret));
    QVERIFY(WriteBytes(m_dir->filePath("secret.dtd"),
                       "<!ENTITY inner \"<src id='3.0.0.6' info='SECRET'/>\">"));
    const QByteArray general =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE tlnx_sig_userinfo [<!ENTITY ext SYSTEM "
        "\"secret.txt\">]>\n<tlnx_sig_userinfo>&ext;<src id=\"3.0.0.17\" info=\"mine\"/>"
        "</tlnx_sig_userinfo>\n";
    QVERIFY(WriteBytes(FilePath(), general));
    tcSigUserInfo* info = Make();
    QCOMPARE(info->Load(), 0);
    QVERIFY(!QString(info->GetSrcInfo(MakeSigId(3, 0, 0, 5)).c_str()).contains("SECRET"));
    QCOMPARE(QString(info->GetSrcInfo(kSrc).c_str()), QStringLiteral("mine"));

    const QByteArray parameter =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE tlnx_sig_userinfo [<!ENTITY % p SYSTEM "
        "\"secret.dtd\"> %p;]>\n<tlnx_sig_userinfo><src id=\"3.0.0.17\" info=\"mine\"/>"
        "&inner;</tlnx_sig_userinfo>\n";
    QVERIFY(WriteBytes(FilePath(), parameter));
    info = Make();
    QCOMPARE(info->Load(), 0);
    QVERIFY(info->GetSrcInfo(MakeSigId(3, 0, 0, 6)).Length() == 0);
    QCOMPARE(QString(info->GetSrcInfo(kSrc).c_str()), QStringLiteral("mine"));
}

// A failed save leaves the change marked, so a later flush tries again.
void tst_tcSigUserInfo::aFailedSaveKeepsTheChangesMarked()
{
    // The folder is a plain file, so nothing can be written in it.
    const QString plain = m_dir->filePath("plain");
    QVERIFY(WriteBytes(plain, "x"));
    m_info = std::make_unique<tcSigUserInfo>([plain] { return plain; });
    m_info->SetDefaultFileName();
    m_info->SetSrcInfo(kSrc, "text");
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Error: .* writing: .*"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Error creating config file .*"));
    // True means that a save was tried, not that it worked; the mark that remains shows the
    // failure.
    QVERIFY(m_info->FlushIfDirty());
    QVERIFY(m_info->IsDirty());
    // SaveDocument gives the first warning and returns -1. The second warning above comes from
    // FlushIfDirty.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Error: .* writing: .*"));
    QCOMPARE(m_info->SaveDocument(), -1);
}

// The listener takes and returns line feeds, while the store behind it holds the br marker. A text
// set for a destination is not found under the same id as a source.
void tst_tcSigUserInfo::listenerServesPlainText()
{
    tcSigUserInfo* info = Make();
    tcSigUserInfoListener listener(*info);
    listener.SetDstUserInfo(kDst, QStringLiteral("one\ntwo"));
    QCOMPARE(QString(info->GetDstInfo(kDst).c_str()), QStringLiteral("one<br>two"));
    QCOMPARE(listener.GetDstUserInfo(kDst), QStringLiteral("one\ntwo"));
    QCOMPARE(listener.GetSrcUserInfo(kDst), QString());
    QVERIFY(listener.XpDialog(tcDbListener::teXpDialog::kCrossPoint) == nullptr);
}

QTEST_GUILESS_MAIN(tst_tcSigUserInfo)
#include "tst_tcSigUserInfo.moc"
