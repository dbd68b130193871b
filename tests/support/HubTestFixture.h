#pragma once

#include "common/core/MessageCatalogue.h"
#include "emulator/tcUnitEmulator.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/discovery/tcK7LocatorClient.h"
#include "tests/support/DbTestFixture.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/tcRecordingHubView.h"

#include <QMetaMethod>
#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <vector>

// The texts of the log lines a spy on sig_write_to_log recorded, in order.
inline QStringList LogTexts(const QSignalSpy& log)
{
    QStringList texts;
    for (const QList<QVariant>& call : log)
        texts << call.at(2).toString();
    return texts;
}

// Spies on every signal of a hub but its log, so that a test sees a wrong or extra signal as well
// as the one it expects. Signals are named as SIGNAL() names them ("2sig_…(int)").
class tcHubSignalSpies
{
public:
    explicit tcHubSignalSpies(tcSquareManager& hub)
    {
        const QMetaObject& meta = tcSquareManager::staticMetaObject;
        for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
            const QMetaMethod method = meta.method(i);
            if (method.methodType() != QMetaMethod::Signal || method.name() == "sig_write_to_log")
                continue;
            const QByteArray name = "2" + method.methodSignature();
            m_spies.emplace_back(name, std::make_unique<QSignalSpy>(&hub, name.constData()));
        }
    }

    // Whether the hub has that signal.
    bool Has(const QByteArray& signal) const { return Find(signal) != nullptr; }
    // Emissions of that signal; 0 for one the hub does not have or an empty name.
    int Count(const QByteArray& signal) const
    {
        const QSignalSpy* spy = Find(signal);
        return spy != nullptr ? spy->count() : 0;
    }
    // Emissions of every other signal.
    int Others(const QByteArray& signal) const
    {
        const QSignalSpy* expected = Find(signal);
        int others = 0;
        for (const auto& [name, spy] : m_spies) {
            if (spy.get() != expected)
                others += spy->count();
        }
        return others;
    }

private:
    const QSignalSpy* Find(const QByteArray& signal) const
    {
        if (signal.isEmpty())
            return nullptr;
        const QByteArray normalized = QMetaObject::normalizedSignature(signal.constData());
        for (const auto& [name, spy] : m_spies) {
            if (name == normalized)
                return spy.get();
        }
        return nullptr;
    }

    std::vector<std::pair<QByteArray, std::unique_ptr<QSignalSpy>>> m_spies;
};

// A hub connected to emulated units inside the test network, with the system database open, the
// recording main window installed and the application object of the database fixture. A test
// sends a unit's report with Report, which returns once the hub has handled it: every report is
// followed on the same link by a heartbeat, which the fixture's own handler notes, and frames of
// one link are handled in the order they were sent.
class tcHubFixture
{
public:
    static constexpr int kWaitMs = 15000;

    [[nodiscard]] bool Open() { return m_db.Open(); }
    void Close() { m_db.Close(); }

    // Before each test: a fresh hub, emulator and main window, empty tables.
    void Reset()
    {
        Stop();
        m_db.Reset();
        m_view = tcRecordingHubView();
        m_emulator = std::make_unique<tcUnitEmulator>();
        m_hub = std::make_unique<tcSquareManager>(m_db.m_system, tcDbController::GetInstance(),
                                                  Timings());
        m_hub->SetView(&m_view);
        m_hub->SetLocator(&m_locator);
        m_hub->SetPrefs(m_db.m_app.HubPrefs());
        m_hub->SetHandler(kMsgHeartbeat, [this](int, const uint8_t*, int) { ++m_heartbeats; });
    }

    // After each test: every unit removed and whatever the links had queued handled.
    void Stop()
    {
        if (m_hub) {
            m_hub->RemoveAllSquares();
            m_hub->SetClosing();
            QTest::qWait(20);
        }
        m_hub.reset();
        m_emulator.reset();
    }

    // Starts an emulated unit (by default 0 sources and destinations, so that its start-up is
    // quick), announces it to the hub and waits until it is configured.
    [[nodiscard]] bool StartUnit(tcEmulatedTrellConfig config)
    {
        if (!m_emulator->AddUnit(config))
            return false;
        m_hub->AddSquare(m_emulator->Announcement(config.unitId));
        return WaitFor([&] { return m_hub->ConfiguredIds().contains(config.unitId); });
    }
    [[nodiscard]] bool StartUnit(int unitId)
    {
        tcEmulatedTrellConfig config;
        config.unitId = static_cast<uint16_t>(unitId);
        config.name = "Unit " + std::to_string(unitId);
        config.sourceCount = 0;
        config.destinationCount = 0;
        return StartUnit(config);
    }

    // Sends one frame from the unit and returns once the hub has handled it.
    [[nodiscard]] bool Report(int unitId, uint16_t msgId, const std::vector<uint8_t>& body,
                              uint16_t tag = 0)
    {
        const int before = m_heartbeats;
        return m_emulator->Send(unitId, msgId, body, tag) &&
               m_emulator->Send(unitId, kMsgHeartbeat, {}) &&
               WaitFor([&] { return m_heartbeats > before; });
    }
    // The same with a record's encoding as the body.
    template <class tRecord>
    [[nodiscard]] bool ReportRecord(int unitId, uint16_t msgId, const tRecord& record)
    {
        std::vector<uint8_t> body;
        record.Encode(body);
        return Report(unitId, msgId, body);
    }

    template <class tDone>
    static bool WaitFor(tDone&& done)
    {
        return WaitUntil(std::forward<tDone>(done), kWaitMs);
    }

    static tcHubTimings Timings()
    {
        tcHubTimings timings;
        timings.pacerRetryMs = 50;
        timings.link.connectWaitMs = 500;
        timings.link.receiveWaitMs = 50;
        timings.link.requestPollMs = 10;
        return timings;
    }

    tcDbFixture m_db;
    tcRecordingHubView m_view;
    // The hub's device locator, never bound: a test lists the records it needs itself.
    tcK7LocatorClient m_locator;
    std::unique_ptr<tcUnitEmulator> m_emulator;
    std::unique_ptr<tcSquareManager> m_hub;

private:
    int m_heartbeats = 0;
};
