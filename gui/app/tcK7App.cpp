/*
 * Turns Qt's application activate and deactivate events into one settled call of
 * set_application_active. For either event, Restart drops the pending timers and starts a new one
 * with zero delay; timerEvent then reports the last change, so at most one of the two timers runs
 * at a time.
 */
#include "gui/app/tcK7App.h"

#include "gui/app/tcAppGlobal.h"

#include <QTimerEvent>

tcK7App::tcK7App(int& argc, char** argv) : QApplication(argc, argv) {}

void tcK7App::Restart(int& timerId)
{
    for (int* timer : {&m_deactivationTimer, &m_activationTimer}) {
        if (*timer != 0) {
            killTimer(*timer);
            *timer = 0;
        }
    }
    timerId = startTimer(0, Qt::CoarseTimer);
}

bool tcK7App::event(QEvent* e)
{
    if (e->type() == QEvent::ApplicationActivate) {
        Restart(m_activationTimer);
        return false;
    }
    if (e->type() == QEvent::ApplicationDeactivate) {
        Restart(m_deactivationTimer);
        return false;
    }
    return QApplication::event(e);
}

void tcK7App::timerEvent(QTimerEvent* e)
{
    const bool deactivated = e->timerId() == m_deactivationTimer;
    const bool activated = e->timerId() == m_activationTimer;
    if (!deactivated && !activated) {
        QApplication::timerEvent(e);
        return;
    }
    killTimer(e->timerId());
    (deactivated ? m_deactivationTimer : m_activationTimer) = 0;
    // Without an application object the change is dropped, not kept for later.
    if (tcAppGlobal* app = get_app())
        app->set_application_active(activated);
}
