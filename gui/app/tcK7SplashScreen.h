#pragma once

#include <QElapsedTimer>
#include <QSplashScreen>
#include <QString>

// The splash of the start-up: the picture with the version and notice lines at its foot, fading
// in over twenty steps of 10 ms once shown. The steps follow the time since the fade began, so a
// slow draw or a loaded machine shortens the fade to fewer, larger steps and never stretches or
// ends it: a step that comes while the splash draws (its drawing lets pending events run) is
// skipped, and the next one catches up.
class tcK7SplashScreen : public QSplashScreen
{
    Q_OBJECT

public:
    static constexpr int kFadeStepMs = 10;
    static constexpr int kFadeSteps = 20;

    tcK7SplashScreen(const QString& firstLine, const QString& secondLine, const QPixmap& pixmap,
                     Qt::WindowFlags flags = {});

    // "%1 Version: 3.8.26" with the application name.
    static QString VersionLine(const QString& applicationName);
    // The brand's "splash.png".
    static QPixmap Picture();

    bool IsFading() const { return m_fadeTimer != 0; }

protected:
    void drawContents(QPainter* painter) override;
    void showEvent(QShowEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    QString m_firstLine;
    QString m_secondLine;
    int m_fadeTimer = 0;
    bool m_painting = false;
    // The steps taken, 0 to kFadeSteps; the opacity is their share, not read back from the
    // window, which keeps it only to 1/255.
    int m_fadeStep = 0;
    QElapsedTimer m_fadeClock;
};
