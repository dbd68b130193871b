#pragma once

#include "emulator/tcUnitEmulator.h"
#include "gui/app/Startup.h"
#include "gui/app/tcAppGlobal.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/db/tcDbController.h"
#include "gui/mainwindow/tcK7AppWidget.h"
#include "gui/widgets/tcPageContext.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/tcAppTestEnvironment.h"
#include "tests/support/tcFakeAdapters.h"
#include "tests/support/tcOffscreenLimitsDropped.h"
#include "tests/support/tcScriptedAsker.h"

#include <QtTest>

#include <algorithm>
#include <memory>
#include <vector>

// What the main window's tests share: the databases in a test environment, the application made as
// the program makes it (loopback card, short hub timings), and the offscreen platform's warnings
// about a docked window's size limits dropped, as it gives them at will.
class tcWindowTestFixture
{
public:
    static constexpr int kWaitMs = 15000;

    // From initTestCase; false when the environment or the databases cannot be made.
    [[nodiscard]] bool Open()
    {
        if (!m_env.IsValid())
            return false;
        m_limitsDropped = std::make_unique<tcOffscreenLimitsDropped>();
        m_asker = std::make_unique<tcScriptedAsker>();
        return OpenDatabases(tcDbController::GetInstance(), m_env.Path("data")) == 0;
    }
    // From cleanupTestCase.
    void Close()
    {
        m_limitsDropped.reset();
        tcDbController::GetInstance().Close();
    }

    // The application with its managers over an empty system state, which the fixture keeps (one
    // application at a time); a unit that refuses its link is tried again after `pacerRetryMs`.
    std::unique_ptr<tcAppGlobal> MakeApp(int pacerRetryMs = 50)
    {
        tcAppSeams seams;
        seams.listAdapters = [] { return TwoCards(); };
        seams.restartLogger = [] { return true; };
        seams.hubTimings.pacerRetryMs = pacerRetryMs;
        seams.hubTimings.link.connectWaitMs = 500;
        seams.hubTimings.link.receiveWaitMs = 50;
        seams.hubTimings.link.requestPollMs = 10;
        auto app = std::make_unique<tcAppGlobal>(
            QStringList{"/opt/k7/Helmsview", "-data", m_env.Path("data")}, seams);
        m_system = tcSystemState();
        app->create_managers(m_system);
        app->nic().set_nic(QStringLiteral("127.0.0.1"), QStringLiteral("00:00:00:00:00:00"));
        return app;
    }

    // The main window of `app`, with the pages' context that start-up builds.
    static std::unique_ptr<tcK7AppWidget> MakeWindow(tcAppGlobal& app,
                                                     const tcMainWindowSeams& seams = {})
    {
        return std::make_unique<tcK7AppWidget>(
            ProgramPageContext(app, tcDbController::GetInstance()), nullptr, Qt::WindowFlags(),
            seams);
    }

    // Runs the event loop until `done` holds or kWaitMs have passed; returns `done`.
    template <class tDone>
    static bool WaitFor(tDone&& done)
    {
        return WaitUntil(std::forward<tDone>(done), kWaitMs);
    }

    // Adds the unit to the emulator and announces it until the hub holds it (the window's socket
    // may still be opening when the first announcement goes out); then waits until both ends are
    // linked and the hub has configured it.
    [[nodiscard]] static bool StartUnit(tcUnitEmulator& emulator, tcSquareManager& hub,
                                        const tcEmulatedTrellConfig& config)
    {
        if (!emulator.AddUnit(config))
            return false;
        const int id = config.unitId;
        return WaitFor([&] {
            if (hub.GetSquare(id) == nullptr && !emulator.Announce(id))
                return false;
            QTest::qWait(20);
            return emulator.IsConnected(id) && hub.IsSquareConnected(id) &&
                   hub.ConfiguredIds().contains(id);
        });
    }
    // The system database holds the destination with that source and lock.
    static bool DstHolds(uint32_t dstId, uint32_t srcId, bool locked)
    {
        tcDstSignal dst;
        return tcDbController::GetInstance().GetSignal(0, dstId, dst) &&
               dst.connectedSource == srcId && dst.locked == locked;
    }
    // One destination's source and lock, as the route master reports them.
    struct tcDstState
    {
        uint32_t dstId;
        uint32_t srcId;
        bool locked;
    };
    // Has the emulator's route master report the destinations' sources and locks until the
    // database holds them all: the window's announcement socket may still be opening (or be opened
    // anew after a silence), and a report it misses is lost.
    [[nodiscard]] static bool ReportDstStates(tcUnitEmulator& emulator,
                                              const std::vector<tcDstState>& states)
    {
        const auto held = [&] {
            return std::all_of(states.begin(), states.end(), [](const tcDstState& state) {
                return DstHolds(state.dstId, state.srcId, state.locked);
            });
        };
        return WaitFor([&] {
            if (held())
                return true;
            for (const tcDstState& state : states) {
                if (!emulator.SendDstStatus(state.dstId, state.srcId, state.locked))
                    return false;
            }
            QTest::qWait(20);
            return held();
        });
    }
    // A unit with as many sources as destinations.
    static tcEmulatedTrellConfig UnitConfig(uint16_t id, const std::string& name,
                                            uint16_t signalCount = 4)
    {
        tcEmulatedTrellConfig config;
        config.unitId = id;
        config.name = name;
        config.sourceCount = signalCount;
        config.destinationCount = signalCount;
        return config;
    }

    tcAppTestEnvironment m_env;
    std::unique_ptr<tcScriptedAsker> m_asker;

private:
    std::unique_ptr<tcOffscreenLimitsDropped> m_limitsDropped;
    // The state of the application MakeApp made last.
    tcSystemState m_system;
};
