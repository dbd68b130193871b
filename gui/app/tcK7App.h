#pragma once

#include <QApplication>

// The application object of Helmsview. It follows whether the program is the active one, settled
// once pending events are handled: an activation that comes right after a deactivation leaves
// only the activation.
class tcK7App : public QApplication
{
    Q_OBJECT

public:
    tcK7App(int& argc, char** argv);

    bool event(QEvent* e) override;

protected:
    void timerEvent(QTimerEvent* e) override;

private:
    void Restart(int& timerId);

    int m_deactivationTimer = 0;
    int m_activationTimer = 0;
};
