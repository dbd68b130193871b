#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

// The service side of one service object per process: the service main, the control handler and
// the state reports.
//
// On Linux a service runs in the foreground, as systemd runs a unit of Type=simple, so the
// dispatcher runs the service main on the calling thread. The control handler is a thread of its
// own ("SVCCTL") that turns SIGTERM, SIGINT and SIGHUP into the stop control; the console mode
// installs it too, so both modes stop the same way.
class CXService
{
public:
    // Control codes and states, with the values the service control manager gives them.
    static constexpr int kControlStop = 1;
    static constexpr int kControlShutdown = 5;
    static constexpr int kStateStopped = 1;
    static constexpr int kStateStartPending = 2;
    static constexpr int kStateStopPending = 3;
    static constexpr int kStateRunning = 4;

    // Becomes the process's service object; there is at most one at a time.
    explicit CXService(std::string name);
    // A derived destructor calls UnregisterControlHandler first, so no control reaches a
    // half-destroyed object.
    virtual ~CXService();
    CXService(const CXService&) = delete;
    CXService& operator=(const CXService&) = delete;

    // Starts the service's work; 0 on success.
    [[nodiscard]] virtual int XServiceInitialization(int argc, char** argv) = 0;
    // Called on the control handler's thread.
    virtual void OnControl(int code) = 0;

    // Runs the service main: installs the control handler, reports start-pending, runs
    // XServiceInitialization and reports running. The result of the initialisation, or -1 when
    // the control handler could not be installed.
    [[nodiscard]] int StartDispatcher(int argc, char** argv);

    // Installs the control handler; false when it could not be.
    [[nodiscard]] bool RegisterControlHandler();
    // Ends the control handler's thread (waiting for a control in progress) and gives the stop
    // signals back their previous handling. Call from any thread but the handler's own.
    void UnregisterControlHandler();

    void SetState(int state);
    int GetState() const { return m_state.load(); }
    const std::string& GetName() const { return m_name; }

    // Process-wide flags: console mode is set by "-console"; stopped is set when the service has
    // stopped and ends the main loop.
    static void SetConsoleMode(bool on);
    static bool IsConsoleMode();
    static void SetStopped(bool on);
    static bool IsStopped();
    // The main loop: returns once the stopped flag is set, checking every `pollMs`.
    static constexpr uint32_t kStoppedPollMs = 1000;
    static void WaitUntilStopped(uint32_t pollMs = kStoppedPollMs);

private:
    class tcControlThrd;

    static void ControlHandler(int code);

    std::string m_name;
    std::atomic<int> m_state{kStateStopped};
    std::unique_ptr<tcControlThrd> m_controlThread;
};
