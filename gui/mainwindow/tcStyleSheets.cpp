/*
 * Picks, reads and applies the application-wide Qt style sheet. apply() stores the preference,
 * sets the platform style and then lets the outcome of read_style_sheet() decide whether the sheet
 * is replaced, cleared or left alone. The text is set in one go, after the whole file has passed
 * its checks.
 */
#include "gui/mainwindow/tcStyleSheets.h"

#include "gui/appbase/LogCategories.h"
#include "gui/widgets/tcPrefManager.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QWidget>

QString tcStyleSheets::file_name(bool on, bool secondBrand)
{
    if (!on)
        return QStringLiteral("NoStyle.qss");
    return secondBrand ? QStringLiteral("VXQStyle.qss") : QStringLiteral("K7Style.qss");
}

tcStyleSheets::teRead tcStyleSheets::read_style_sheet(const QString& path, QString& text)
{
    QFile file(path);
    if (!file.exists())
        return teRead::Missing;
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcApp).noquote()
            << QStringLiteral("Style sheet %1 cannot be read (%2); the current "
                              "style stays")
                   .arg(path, file.errorString());
        return teRead::Unusable;
    }
    const QByteArray bytes = file.readAll();
    // readAll() returns what it got even when it fails halfway, so only error() tells a short
    // read.
    if (file.error() != QFileDevice::NoError) {
        qCWarning(lcApp).noquote()
            << QStringLiteral("Style sheet %1 cannot be read (%2); the current "
                              "style stays")
                   .arg(path, file.errorString());
        return teRead::Unusable;
    }
    // A NUL means the file is not the text it should be (cut or overwritten); half a style sheet
    // would leave the windows half styled.
    if (bytes.contains('\0')) {
        qCWarning(lcApp).noquote()
            << QStringLiteral("Style sheet %1 holds a NUL byte; the current style stays").arg(path);
        return teRead::Unusable;
    }
    // `text` is written on this path alone. Latin-1 turns each byte into one character, so
    // decoding cannot fail.
    text = QString::fromLatin1(bytes);
    return teRead::Read;
}

void tcStyleSheets::apply(bool on, QWidget& window, tcPrefManager* prefs, bool secondBrand)
{
    const QCursor cursor = window.cursor();
    window.setCursor(Qt::WaitCursor);
    // Stored before the signal goes out: a listener that calls apply() again with the same value
    // finds no difference and does not signal again.
    if (prefs != nullptr && prefs->m_useStyleSheet != on) {
        prefs->m_useStyleSheet = on;
        emit prefs->sig_use_style(on);
    }
    // The platform style the sheets were written against, where there is one.
    QApplication::setStyle(new QProxyStyle(QStyleFactory::create(QStringLiteral("vista"))));
    // Off reads a file too, "styles/NoStyle.qss", so switching off can also end as Missing or
    // Unusable.
    const QString path =
        QDir::current().filePath(QStringLiteral("styles/") + file_name(on, secondBrand));
    QString text;
    switch (read_style_sheet(path, text)) {
    case teRead::Read:
        qApp->setStyleSheet(text);
        break;
    case teRead::Missing:
        qApp->setStyleSheet(QString());
        break;
    case teRead::Unusable:
        break;
    }
    window.setCursor(cursor);
}
