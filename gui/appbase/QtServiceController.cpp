/*
 * Stops or starts one service by opening its control and then asking it to act. Both constructors
 * end in the one that takes the control and the wait function, and each request opens the control
 * before using it. Stopping blocks the calling thread while it polls; starting returns once the
 * request is answered.
 */
#include "gui/appbase/QtServiceController.h"

#include "gui/appbase/LogCategories.h"

#include <QThread>

#include <cstring>
#include <utility>

struct QtServiceController::tcPrivate
{
    QString serviceName;
    std::unique_ptr<tcServiceControl> control;
    tfWait wait;
};

namespace {

QString ErrorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

QtServiceController::QtServiceController(const QString& serviceName)
    : QtServiceController(serviceName, MakeServiceControl(serviceName),
                          [](int ms) { QThread::msleep(static_cast<unsigned>(ms)); })
{}

QtServiceController::QtServiceController(const QString& serviceName,
                                         std::unique_ptr<tcServiceControl> control, tfWait wait)
    : d(std::make_unique<tcPrivate>())
{
    d->serviceName = serviceName;
    d->control = std::move(control);
    d->wait = std::move(wait);
}

// Defaulted here, where tcPrivate is complete; unique_ptr could not delete it from the header
// alone.
QtServiceController::~QtServiceController() = default;

bool QtServiceController::StopService()
{
    if (d->control->Open() != 0)
        return false;
    if (!d->control->Stop()) {
        qCWarning(lcApp).noquote() << "stopping" << d->serviceName << "refused";
        return false;
    }
    // Ten polls of 200 ms bound the wait at about two seconds.
    return WaitForServiceStop(*d->control, kStopPolls, kStopPollMs, d->wait);
}

bool QtServiceController::StartService()
{
    const int opened = d->control->Open();
    if (opened != 0) {
        qCWarning(lcApp).noquote() << "open service" << d->serviceName << ErrorText(opened);
        return false;
    }
    return d->control->Start() == 0;
}
