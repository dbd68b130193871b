// What "Copy Trell" and "Copy Surface" offer, as another program of the desktop (xclip) reads it
// from the X clipboard.
#include "gui/discovery/widgets/LocatorCopy.h"

#include "common/core/TextHelpers.h"
#include "gui/signals/tcMimeSurface.h"
#include "gui/signals/tcMimeTrell.h"

#include <QGuiApplication>
#include <QMenu>
#include <QProcess>
#include <QtTest>

#include <memory>

using IddTlnxLocator::tcDevInfo;

namespace {

// Only vendor and category vary between rows. The MAC, address, name and TrellID set here are the
// values copies_data() spells out, so a change here needs the same change there.
tcDevInfo Device(const char* vendor, const char* category)
{
    tcDevInfo record;
    uint8_t mac[6];
    ParseMacStr("02:00:5E:00:05:01", mac);
    record.SetMac(mac);
    record.SetIpAddr(ParseIpv4("10.3.0.9"));
    record.SetName("Desk 9");
    record.SetVendor(vendor);
    record.SetCategory(category);
    record.AddDetail("TrellID", "42");
    return record;
}

// One format of the clipboard as xclip prints it; the clipboard is served from this program's
// event loop, so xclip runs beside it.
QByteArray ReadWithXclip(const char* format)
{
    QProcess xclip;
    xclip.start("xclip", {"-o", "-selection", "clipboard", "-t", format});
    // qWaitFor keeps this program's event loop turning, so it can answer xclip's request for the
    // selection; blocking on the process would leave xclip waiting until the timeout. A failure
    // comes back as text in place of the clipboard data, so the caller's comparison shows it.
    if (!QTest::qWaitFor([&] { return xclip.state() == QProcess::NotRunning; }, 10000) ||
        xclip.exitCode() != 0)
        return "(xclip failed: " + xclip.readAllStandardError() + ")";
    return xclip.readAllStandardOutput();
}

} // namespace

class tst_LocatorCopyX11 : public QObject
{
    Q_OBJECT

private slots:
    // On another platform plugin the copy would not reach the X clipboard, and xclip would have
    // nothing of ours to read.
    void initTestCase() { QCOMPARE(QGuiApplication::platformName(), QString("xcb")); }
    void copies_data();
    void copies();
};

void tst_LocatorCopyX11::copies_data()
{
    QTest::addColumn<QString>("vendor");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("formats"); // "format=value"

    QTest::newRow("Trell") << "Quillfaire"
                           << "TLNX Trell"
                           << "Copy Trell"
                           << QStringList{"text/tlnx/mimetype=tcMimeTrell",
                                          QString(tcMimeTrell::kFormatId) + "=42",
                                          QString(tcMimeTrell::kFormatName) + "=Desk 9",
                                          QString(tcMimeQuillfaire::kFormatIp) + "=10.3.0.9",
                                          QString(tcMimeQuillfaire::kFormatMac) +
                                              "=02:00:5E:00:05:01"};
    // The record carries the same TrellID and MAC as in the other row, but no format for them is
    // listed. copies() reads just the listed formats, so an additional one on the clipboard would
    // go unnoticed.
    QTest::newRow("surface") << "VX&Q"
                             << "TLNX Surface"
                             << "Copy Surface"
                             << QStringList{"text/tlnx/mimetype=tcMimeSurface",
                                            QString(tcMimeSurface::kFormatName) + "=Desk 9",
                                            QString(tcMimeQuillfaire::kFormatIp) + "=10.3.0.9"};
}

void tst_LocatorCopyX11::copies()
{
    QFETCH(QString, vendor);
    QFETCH(QString, category);
    QFETCH(QString, action);
    QFETCH(QStringList, formats);

    // The temporary byte arrays live until the end of this full expression, so the pointers stay
    // valid while Device() reads them. With no parent given, the unique_ptr is the menu's one
    // owner.
    const std::unique_ptr<QMenu> menu(MakeLocatorCopyMenu(
        Device(vendor.toUtf8().constData(), category.toUtf8().constData()), nullptr));
    QVERIFY(menu);
    QCOMPARE(menu->actions().size(), 1);
    QCOMPARE(menu->actions().first()->text(), action);
    menu->actions().first()->trigger();
    for (const QString& format : formats) {
        // The split is at the first '=': "text/tlnx/mimetype=tcMimeTrell" asks xclip for
        // text/tlnx/mimetype and expects tcMimeTrell. Later '=' signs would stay in the value.
        const QString name = format.section('=', 0, 0);
        QCOMPARE(ReadWithXclip(name.toLatin1().constData()), format.section('=', 1).toUtf8());
    }
}

QTEST_MAIN(tst_LocatorCopyX11)
#include "tst_LocatorCopyX11.moc"
