#pragma once

#include <QSplashScreen>
#include <QString>

// The splash of the start-up: the picture with the version and notice lines at its foot, fading
// in over about twenty steps of 10 ms. A fade step that comes while the splash draws (its drawing
// lets pending events run) ends the fade at the opacity reached.
class tcK7SplashScreen : public QSplashScreen
{
    Q_OBJECT

public:
    static constexpr int kFadeStepMs = 10;
    static constexpr double kFadeStep = 0.05;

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
};
