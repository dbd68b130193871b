#pragma once

#include "common/core/tcDevInfo.h"
#include "gui/discovery/tcK7LocatorClient.h"
#include "gui/widgets/tcPageContext.h"
#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcLocatorTestNetwork.h"
#include "tests/support/tcTestApp.h"
#include "tests/support/tcTestPageContext.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>

// The program's side of a test in the namespaces of tcLocatorTestNetwork: the fake units, found by
// their MAC texts; a program whose system-log lines the test reads; a locator service of the
// test's own bound on the service's address; and a page context over them. Whatever uses the
// service (a widget, an operation) must be gone before this is.
class tcLocatorTestService
{
public:
    explicit tcLocatorTestService(tcLocatorTestNetwork& network) : m_network(network) {}
    ~tcLocatorTestService()
    {
        if (app)
            app->m_logLines.set_log_line_sender({});
        context.reset();
        client.reset();
    }
    tcLocatorTestService(const tcLocatorTestService&) = delete;
    tcLocatorTestService& operator=(const tcLocatorTestService&) = delete;

    // Starts one unit per record (each takes its unit's address, tcLocatorTestNetwork::AddUnit);
    // empty when every unit listens, else why not.
    template <class tRecords>
    [[nodiscard]] QString AddUnits(tRecords& records)
    {
        for (IddTlnxLocator::tcDevInfo& record : records) {
            QString failure;
            tcLocatorTestNetwork::tcUnit* unit = m_network.AddUnit(record, failure);
            if (unit == nullptr)
                return failure;
            units.insert(record.GetMacText().c_str(), unit);
        }
        return QString();
    }

    // Makes the program and the service and binds it; false when it cannot bind.
    [[nodiscard]] bool Start()
    {
        app = std::make_unique<tcTestApp>();
        app->m_nic.set_nic(tcLocatorTestNetwork::kServiceAddress,
                           tcLocatorTestNetwork::kServiceMac);
        app->m_logLines.set_log_line_sender([this](const char* line) {
            log << QString::fromUtf8(line);
            return true;
        });
        client = std::make_unique<tcK7LocatorClient>();
        client->init(tcLocatorTestNetwork::kServiceAddress);
        context = std::make_unique<tcPageContext>(TestPageContext(hub, *app));
        context->locator = client.get();
        return !client->bind_failed();
    }

    tcLocatorTestNetwork::tcUnit& Unit(const QString& mac) { return *units.value(mac); }
    // What the unit printed since the last call (tcLocatorTestNetwork::LinesAfterSync).
    QString LinesAfterSync(const QString& mac)
    {
        return m_network.LinesAfterSync(*client, Unit(mac), mac);
    }
    // The system-log lines of the commands sent to units.
    QStringList CommandLog() const { return log.filter("[loc:cmd]"); }

    QHash<QString, tcLocatorTestNetwork::tcUnit*> units;
    tcFakeHubReader hub;
    std::unique_ptr<tcTestApp> app;
    std::unique_ptr<tcK7LocatorClient> client;
    std::unique_ptr<tcPageContext> context;
    QStringList log;

private:
    tcLocatorTestNetwork& m_network;
};
