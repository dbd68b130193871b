#include "gui/app/tcK7SplashScreen.h"

#include "common/core/SharedHelpers.h"
#include "gui/appbase/AppVersion.h"
#include "gui/widgets/ProgramImages.h"

#include <QCoreApplication>
#include <QFont>
#include <QPainter>
#include <QTimerEvent>

tcK7SplashScreen::tcK7SplashScreen(const QString& firstLine, const QString& secondLine,
                                   const QPixmap& pixmap, Qt::WindowFlags flags)
    : QSplashScreen(pixmap, flags), m_firstLine(firstLine), m_secondLine(secondLine)
{
    QPalette colours = palette();
    colours.setBrush(QPalette::All, QPalette::WindowText, QBrush(Qt::white, Qt::SolidPattern));
    setPalette(colours);
    setWindowOpacity(0);
}

QString tcK7SplashScreen::VersionLine(const QString& applicationName)
{
    return QStringLiteral("%1 Version: %2").arg(applicationName, tcAppVersion::Text());
}

QPixmap tcK7SplashScreen::Picture()
{
    InitProgramImages();
    return QPixmap(ResourcePath(QStringLiteral("splash.png"), QStringLiteral(":/Resources")));
}

void tcK7SplashScreen::drawContents(QPainter* painter)
{
    m_painting = true;
    QSplashScreen::drawContents(painter);
    // The two baselines stand 14 pixels apart: a font of 11 pixels keeps the lines from touching,
    // whatever the desktop's default size.
    QFont font = painter->font();
    font.setPixelSize(11);
    painter->setFont(font);
    painter->drawText(10, height() - 34, m_firstLine);
    painter->drawText(10, height() - 20, m_secondLine);
    QCoreApplication::processEvents();
    m_painting = false;
}

void tcK7SplashScreen::showEvent(QShowEvent* event)
{
    QSplashScreen::showEvent(event);
    raise();
    if (m_fadeStep < kFadeSteps && m_fadeTimer == 0) {
        m_fadeClock.start();
        m_fadeTimer = startTimer(kFadeStepMs, Qt::CoarseTimer);
    }
    QCoreApplication::processEvents();
}

void tcK7SplashScreen::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_fadeTimer) {
        QSplashScreen::timerEvent(event);
        return;
    }
    // A step during a draw is skipped, as repainting from inside a paint would draw over a
    // half-drawn splash; the next step catches up on the time.
    if (m_painting)
        return;
    const int due = int(m_fadeClock.elapsed() / kFadeStepMs);
    m_fadeStep = qBound(m_fadeStep + 1, due, kFadeSteps);
    setWindowOpacity(double(m_fadeStep) / kFadeSteps);
    if (m_fadeStep == kFadeSteps) {
        killTimer(m_fadeTimer);
        m_fadeTimer = 0;
    }
    repaint();
    QCoreApplication::processEvents();
}
