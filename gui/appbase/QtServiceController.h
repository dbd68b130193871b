#pragma once

#include "common/platform/ServiceControl.h"

#include <QString>

#include <memory>

// Stops and starts one service of this machine for the desktop program, through the machine's
// service back end. Stop waits for the stopped state; start only asks.
class QtServiceController
{
public:
    using tfWait = tfServiceWait;

    static constexpr int kStopPolls = 10;
    static constexpr int kStopPollMs = 200;

    // Through the machine's back end (MakeServiceControl), sleeping between the polls.
    explicit QtServiceController(const QString& serviceName);
    QtServiceController(const QString& serviceName, std::unique_ptr<tcServiceControl> control,
                        tfWait wait);
    virtual ~QtServiceController();

    QtServiceController(const QtServiceController&) = delete;
    QtServiceController& operator=(const QtServiceController&) = delete;

    // True when the service reached the stopped state within the polls; a service that is not
    // installed or whose stop is refused gives false at once.
    [[nodiscard]] bool StopService();
    // True when the start was accepted; the service may still be starting.
    [[nodiscard]] bool StartService();

private:
    struct tcPrivate;
    std::unique_ptr<tcPrivate> d;
};
