/*
 * Exercises the login and password-change dialogs together with tcPasswordStore, which keeps a
 * salted digest under "password_pbkdf2" and still understands a checksum under "password". A test
 * seeds the settings directly, through tcPasswordStore::Set() or through ChangePassword(), then
 * calls Login() with right and wrong entries. Login() builds a new dialog for each attempt, so
 * what one attempt leaves for the next is carried by m_store. Boxes gather in the test's
 * tcScriptedAsker in order, so a comparison of BoxTexts() covers all attempts made so far.
 */
#include "gui/app/tcK7LoginDlg.h"

#include "gui/app/tcPasswordStore.h"
#include "tests/support/tcAppTestEnvironment.h"
#include "tests/support/tcScriptedAsker.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

// The login and the password change through their buttons, over a private settings store; every
// refusal box goes to the scripted asker.
class tst_tcK7LoginDlg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_env.IsValid()); }
    void init()
    {
        m_env.Clear();
        m_store =
            std::make_unique<QSettings>(m_env.Path("config") + "/K7.conf", QSettings::IniFormat);
    }
    // Destroying QSettings writes out pending changes, so this has to happen before the next
    // init() clears the environment; otherwise old values could reach the file after the clearing.
    void cleanup() { m_store.reset(); }

    void noPasswordAcceptsOnlyEmpty_data();
    void noPasswordAcceptsOnlyEmpty();
    void setPasswordThenLogin();
    void changeRefusals_data();
    void changeRefusals();
    void emptyNewPasswordRemovesIt();
    void legacyChecksumAcceptedOnceAndReplaced();
    void legacyChecksumOfNonAsciiText();
    void digestIsSaltedAndUtf8();
    void cancelRejects();

private:
    // Enters `entry` and presses OK; the dialog's result afterwards.
    int Login(const QString& entry)
    {
        // The dialog is never executed: click() runs the connected slots directly, and result() is
        // read straight after. A new QDialog already has result 0, which is Rejected, so the tests
        // also compare the box texts where the reason for a refusal matters.
        tcK7LoginDlg dialog(*m_store);
        // The object names must match those in the dialog, as findChild() returns null for an
        // unknown name.
        dialog.findChild<QLineEdit*>("lineEdit_Password")->setText(entry);
        dialog.findChild<QPushButton*>("pushButton_Ok")->click();
        return dialog.result();
    }
    // Runs "Set Password..." from a login dialog with the three entries; the change's result.
    int ChangePassword(tcScriptedAsker& asker, const QString& old, const QString& new1,
                       const QString& new2)
    {
        // Neither Rejected (0) nor Accepted (1), so a return of -1 shows that the password dialog
        // never reached the handler.
        int result = -1;
        // The handler captures this call's locals by reference, so it may run only while
        // ChangePassword() is active.
        asker.m_dialogs["tcK7PasswordDlgClass"] = [&](QDialog& dialog) {
            // What the operator sees, for a person to look at.
            dialog.grab().save(QCoreApplication::applicationDirPath() + "/password.png");
            dialog.findChild<QLineEdit*>("lineEdit_PWOld")->setText(old);
            dialog.findChild<QLineEdit*>("lineEdit_PWNew1")->setText(new1);
            dialog.findChild<QLineEdit*>("lineEdit_PWNew2")->setText(new2);
            dialog.findChild<QPushButton*>("pushButton_Ok")->click();
            result = dialog.result();
            return result;
        };
        tcK7LoginDlg login(*m_store);
        login.grab().save(QCoreApplication::applicationDirPath() + "/login.png");
        // The handler runs within this click, which is why result is already set on the next line.
        login.findChild<QPushButton*>("pushButton_SetPassword")->click();
        return result;
    }

    tcAppTestEnvironment m_env;
    std::unique_ptr<QSettings> m_store;
};

void tst_tcK7LoginDlg::noPasswordAcceptsOnlyEmpty_data()
{
    QTest::addColumn<bool>("storedZero");
    QTest::newRow("nothing stored") << false;
    // The CRC-32 of an empty text is 0, so a stored 0 has to behave like no password at all.
    QTest::newRow("legacy 0 stored") << true;
}

void tst_tcK7LoginDlg::noPasswordAcceptsOnlyEmpty()
{
    QFETCH(bool, storedZero);
    if (storedZero)
        m_store->setValue("password", 0);
    // Login() is not given the asker, yet its boxes arrive there, so the asker must exist before
    // the dialog is used.
    tcScriptedAsker asker;
    QCOMPARE(Login("x"), int(QDialog::Rejected));
    QCOMPARE(asker.BoxTexts(), QStringList{"Invalid password."});
    QCOMPARE(asker.m_boxes.first().title, QStringLiteral("Error"));
    QCOMPARE(asker.m_boxes.first().kind, tcAsker::teBox::Information);
    QCOMPARE(Login(""), int(QDialog::Accepted));
}

void tst_tcK7LoginDlg::setPasswordThenLogin()
{
    tcScriptedAsker asker;
    QCOMPARE(ChangePassword(asker, "", "Secret", "Secret"), int(QDialog::Accepted));
    QVERIFY(asker.m_boxes.isEmpty());
    QVERIFY(!m_store->value("password_pbkdf2").toString().contains("Secret"));

    // Differs from the password by case alone, and must still be refused.
    QCOMPARE(Login("secret"), int(QDialog::Rejected));
    QCOMPARE(Login(""), int(QDialog::Rejected));
    QCOMPARE(Login("Secret"), int(QDialog::Accepted));
    // One box for "secret" and one for the empty entry; the accepted login adds none.
    QCOMPARE(asker.BoxTexts(), (QStringList{"Invalid password.", "Invalid password."}));
}

void tst_tcK7LoginDlg::changeRefusals_data()
{
    QTest::addColumn<QString>("old");
    QTest::addColumn<QString>("new2");
    QTest::addColumn<QString>("refusal");
    // Both new entries are "next" here, so the old password is the sole ground for refusal. The
    // other row gives the right old password and entries that differ only in the case of the last
    // letter.
    QTest::newRow("wrong old password") << "wrong"
                                        << "next"
                                        << "Invalid old password.";
    QTest::newRow("entries differ") << "first"
                                    << "nexT"
                                    << "Passwords do not match.";
}

void tst_tcK7LoginDlg::changeRefusals()
{
    QFETCH(QString, old);
    QFETCH(QString, new2);
    QFETCH(QString, refusal);
    tcPasswordStore(*m_store).Set("first");
    tcScriptedAsker asker;
    QCOMPARE(ChangePassword(asker, old, "next", new2), int(QDialog::Rejected));
    QCOMPARE(asker.BoxTexts(), QStringList{refusal});
    // The old password stands.
    QCOMPARE(Login("first"), int(QDialog::Accepted));
}

void tst_tcK7LoginDlg::emptyNewPasswordRemovesIt()
{
    tcPasswordStore(*m_store).Set("first");
    tcScriptedAsker asker;
    QCOMPARE(ChangePassword(asker, "first", "", ""), int(QDialog::Accepted));
    // The key itself must go, since a digest of the empty text would also accept an empty login.
    QVERIFY(!m_store->contains("password_pbkdf2"));
    QCOMPARE(Login(""), int(QDialog::Accepted));
}

void tst_tcK7LoginDlg::legacyChecksumAcceptedOnceAndReplaced()
{
    // zlib.crc32(b"secret"), as earlier versions stored it.
    m_store->setValue("password", 1554180325u);
    tcScriptedAsker asker;
    QCOMPARE(Login("Secret"), int(QDialog::Rejected));
    // A failed login must leave the checksum in place, or the rightful user could no longer get
    // in.
    QVERIFY(m_store->contains("password"));

    QCOMPARE(Login("secret"), int(QDialog::Accepted));
    QVERIFY(!m_store->contains("password"));
    QVERIFY(m_store->value("password_pbkdf2").toString().startsWith("pbkdf2-sha256$"));
    // The checksum is gone by now, so this entry is checked against the new digest.
    QCOMPARE(Login("secret"), int(QDialog::Accepted));
    QCOMPARE(Login("other"), int(QDialog::Rejected));
}

// Earlier versions summed as many UTF-8 bytes as the text has characters; such a value still
// logs in, and the whole text is what counts from then on.
void tst_tcK7LoginDlg::legacyChecksumOfNonAsciiText()
{
    const QString text = QString::fromUtf8("pässword");
    // The text has 8 characters but 9 UTF-8 bytes, because "ä" takes two; the checksum therefore
    // leaves out the final "d".
    QCOMPARE(tcPasswordStore::LegacyChecksum(text), 2082608343u); // zlib.crc32 of the first 8 bytes
    m_store->setValue("password", int(2082608343u - 4294967296u)); // as a signed 32-bit number
    tcScriptedAsker asker;
    QCOMPARE(Login(text), int(QDialog::Accepted));
    // Shares its first 8 bytes with the password, so the old checksum would have matched it. It is
    // refused because the login before replaced that checksum with a digest of the whole text.
    QCOMPARE(Login(QString::fromUtf8("pässwore")), int(QDialog::Rejected));
    QCOMPARE(Login(text), int(QDialog::Accepted));
}

void tst_tcK7LoginDlg::digestIsSaltedAndUtf8()
{
    tcPasswordStore store(*m_store);
    store.Set(QString::fromUtf8("grüße"));
    const QString first = m_store->value("password_pbkdf2").toString();
    const QStringList parts = first.split('$');
    // The parts are scheme, iteration count, salt and digest; Base64 never contains "$", so the
    // split is unambiguous.
    QCOMPARE(parts.size(), 4);
    QCOMPARE(parts.at(1).toInt(), tcPasswordStore::kIterations);
    QCOMPARE(QByteArray::fromBase64(parts.at(2).toLatin1()).size(), 16);
    // 32 bytes is the full output length of SHA-256.
    QCOMPARE(QByteArray::fromBase64(parts.at(3).toLatin1()).size(), 32);
    QVERIFY(store.Check(QString::fromUtf8("grüße")));
    // Both spellings take 7 bytes in UTF-8, so this tells them apart by content, not by length.
    QVERIFY(!store.Check(QString::fromUtf8("grüsse")));
    // Set again: another salt, another digest.
    store.Set(QString::fromUtf8("grüße"));
    QVERIFY(m_store->value("password_pbkdf2").toString() != first);

    // A stored value not in the known form lets nobody in and says why.
    m_store->setValue("password_pbkdf2", "md5$1$x$y");
    // Must be set up before Check() is called; the test also fails if the warning does not appear.
    QTest::ignoreMessage(QtWarningMsg,
                         "The stored password is not in a known form; no entry matches it");
    // The empty entry is the telling one: an unreadable value must not count as "no password
    // stored".
    QVERIFY(!store.Check(""));
}

void tst_tcK7LoginDlg::cancelRejects()
{
    tcK7LoginDlg dialog(*m_store);
    dialog.findChild<QPushButton*>("pushButton_Cancel")->click();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Login"));
}

// Supplies a main() with the QApplication that widgets need. The .moc include below is required
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(tst_tcK7LoginDlg)
#include "tst_tcK7LoginDlg.moc"
