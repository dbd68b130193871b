// Which locator devices copy as a Trell or a surface, and what the clipboard then holds.
#include "gui/discovery/widgets/LocatorCopy.h"

#include "common/core/TextHelpers.h"
#include "gui/signals/tcMimeSurface.h"
#include "gui/signals/tcMimeTrell.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QtTest>

#include <memory>

using IddTlnxLocator::tcDevInfo;

// The test columns keep their values in a QVariant, so the enum has to be known to Qt's meta-type
// system before addColumn and QFETCH can use it.
Q_DECLARE_METATYPE(teLocatorCopy)

namespace {

// A null vendor or trellId leaves that item out of the record. An empty trellId is not null, so
// the detail is still added, with empty text. Address, MAC and name are the same for every caller,
// and trellPayload compares the clipboard with exactly these values.
tcDevInfo Device(const char* vendor, const char* category, const char* trellId)
{
    tcDevInfo record;
    uint8_t mac[6];
    ParseMacStr("02:00:5E:00:03:01", mac);
    record.SetMac(mac);
    record.SetIpAddr(ParseIpv4("10.2.0.7"));
    // The markup in the name lets trellPayload show that the text reaches the clipboard unchanged.
    record.SetName("Desk <b>7</b>");
    if (vendor != nullptr)
        record.SetVendor(vendor);
    record.SetCategory(category);
    if (trellId != nullptr)
        record.AddDetail("TrellID", trellId);
    return record;
}

// No menu at all gives an empty list, which is what the rows of kind None expect.
QStringList MenuTexts(const tcDevInfo& record)
{
    // The menu is made without a parent, so the unique_ptr has to delete it.
    const std::unique_ptr<QMenu> menu(MakeLocatorCopyMenu(record, nullptr));
    QStringList texts;
    if (menu) {
        for (const QAction* action : menu->actions())
            texts << action->text();
    }
    return texts;
}

} // namespace

class tst_LocatorCopy : public QObject
{
    Q_OBJECT

private slots:
    void kind_data();
    void kind();
    void trellPayload_data();
    void trellPayload();
    void surfacePayloadWithoutName();
};

// The rows pair each kind with the one menu text that belongs to it. A Trell needs the TrellID
// detail to be copied, a surface does not, and vendor and category have to match as whole texts.
void tst_LocatorCopy::kind_data()
{
    QTest::addColumn<QString>("vendor"); // "-": not set
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("trellId"); // "-": no such detail
    QTest::addColumn<teLocatorCopy>("kind");
    QTest::addColumn<QStringList>("menu");

    const QStringList trell{"Copy Trell"};
    const QStringList surface{"Copy Surface"};
    QTest::newRow("Trell") << "Quillfaire"
                           << "TLNX Trell"
                           << "12" << teLocatorCopy::Trell << trell;
    QTest::newRow("partner's Trell") << "VX&Q"
                                     << "TLNX Trell"
                                     << "12" << teLocatorCopy::Trell << trell;
    QTest::newRow("Trell without TrellID") << "Quillfaire"
                                           << "TLNX Trell"
                                           << "-" << teLocatorCopy::None << QStringList();
    QTest::newRow("partner's surface") << "VX&Q"
                                       << "TLNX Surface"
                                       << "-" << teLocatorCopy::Surface << surface;
    // A TrellID does not turn a surface into a Trell: the category decides.
    QTest::newRow("surface with TrellID") << "Quillfaire"
                                          << "TLNX Surface"
                                          << "3" << teLocatorCopy::Surface << surface;
    QTest::newRow("other vendor") << "Acme"
                                  << "TLNX Trell"
                                  << "12" << teLocatorCopy::None << QStringList();
    QTest::newRow("vendor in other case") << "quillfaire"
                                          << "TLNX Trell"
                                          << "12" << teLocatorCopy::None << QStringList();
    QTest::newRow("vendor not reported") << "-"
                                         << "TLNX Surface"
                                         << "-" << teLocatorCopy::None << QStringList();
    // The category starts with "TLNX Trell" but goes on, so a match on the beginning alone would
    // fail this row.
    QTest::newRow("other category") << "Quillfaire"
                                    << "TLNX Trell Card"
                                    << "12" << teLocatorCopy::None << QStringList();
}

void tst_LocatorCopy::kind()
{
    QFETCH(QString, vendor);
    QFETCH(QString, category);
    QFETCH(QString, trellId);
    QFETCH(teLocatorCopy, kind);
    QFETCH(QStringList, menu);

    // Device takes plain char pointers, and these named arrays hold the bytes the pointers refer
    // to.
    const QByteArray vendorText = vendor.toUtf8();
    const QByteArray idText = trellId.toUtf8();
    const tcDevInfo record =
        Device(vendor == "-" ? nullptr : vendorText.constData(), category.toUtf8().constData(),
               trellId == "-" ? nullptr : idText.constData());
    // Kind, menu and payload are asked separately for one record and have to agree: None means no
    // menu texts and a null payload.
    QCOMPARE(LocatorCopyKind(record), kind);
    QCOMPARE(MenuTexts(record), menu);
    const std::unique_ptr<QMimeData> payload(LocatorCopyPayload(record));
    QCOMPARE(payload != nullptr, kind != teLocatorCopy::None);
}

// 4294967295 is the largest value 32 bits hold, and one more no longer fits. An id that cannot be
// read is left out of the payload, but the record still counts as a Trell: the test wants a menu
// in every row, the empty id included.
void tst_LocatorCopy::trellPayload_data()
{
    QTest::addColumn<QString>("trellId");
    QTest::addColumn<bool>("idPresent");
    QTest::addColumn<uint>("id");

    QTest::newRow("decimal") << "42" << true << 42u;
    QTest::newRow("largest") << "4294967295" << true << 4294967295u;
    QTest::newRow("past 32 bits") << "4294967296" << false << 0u;
    QTest::newRow("not a number") << "4x" << false << 0u;
    QTest::newRow("empty") << "" << false << 0u;
}

// "Copy Trell" puts the unit payload on the clipboard, as a drop of the unit from the tree would.
void tst_LocatorCopy::trellPayload()
{
    QFETCH(QString, trellId);
    QFETCH(bool, idPresent);
    QFETCH(uint, id);

    const tcDevInfo record = Device("Quillfaire", "TLNX Trell", trellId.toUtf8().constData());
    const std::unique_ptr<QMenu> menu(MakeLocatorCopyMenu(record, nullptr));
    QVERIFY(menu);
    // Cleared first, so that what an earlier row copied cannot satisfy the checks below.
    QApplication::clipboard()->clear();
    // Triggering the action runs the copy without the menu being shown.
    menu->actions().first()->trigger();
    // The clipboard owns this object; the test only reads it.
    const QMimeData* data = QApplication::clipboard()->mimeData();
    QVERIFY(data != nullptr);
    tcMimeTrell unit;
    QCOMPARE(unit.FromMimeData(*data), 0);
    // Id() is expected to be 0 when the field is absent, so presence is compared as well: the
    // number alone would not tell a missing id from an id of 0.
    QCOMPARE(unit.IsPresent(tcMimeQuillfaire::kFieldId), idPresent);
    QCOMPARE(unit.Id(), id);
    QCOMPARE(unit.GetName().toQString(), QString("Desk <b>7</b>"));
    QCOMPARE(unit.GetIpText().toQString(), QString("10.2.0.7"));
    QCOMPARE(unit.GetMacText().toQString(), QString("02:00:5E:00:03:01"));
}

// What the record does not report stays out of the payload.
void tst_LocatorCopy::surfacePayloadWithoutName()
{
    // Built by hand, since Device always sets a name and a MAC and this test needs a record
    // without them.
    tcDevInfo record;
    record.SetVendor("VX&Q");
    record.SetCategory("TLNX Surface");
    record.SetIpAddr(ParseIpv4("10.2.0.8"));
    const std::unique_ptr<QMenu> menu(MakeLocatorCopyMenu(record, nullptr));
    QVERIFY(menu);
    menu->actions().first()->trigger();
    const QMimeData* data = QApplication::clipboard()->mimeData();
    QVERIFY(data != nullptr);
    tcMimeSurface surface;
    QCOMPARE(surface.FromMimeData(*data), 0);
    // The formats themselves have to be missing, not merely empty, and FromMimeData still has to
    // return 0 without them.
    QVERIFY(!data->hasFormat(tcMimeSurface::kFormatName));
    QVERIFY(!data->hasFormat(tcMimeQuillfaire::kFormatMac));
    QCOMPARE(surface.GetIpText().toQString(), QString("10.2.0.8"));
}

// QTEST_MAIN creates the application object that the menus and the clipboard need.
QTEST_MAIN(tst_LocatorCopy)
#include "tst_LocatorCopy.moc"
