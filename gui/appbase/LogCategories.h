#pragma once

#include <QLoggingCategory>

// The desktop program's developer log. Failures (a statement that fails, a message from a unit that
// does not decode, a send that cannot be made) go to the warning level of their area's category,
// so they stand out from tracing and the tests' trap for unexpected warnings sees them; tracing
// stays at the debug level.
Q_DECLARE_LOGGING_CATEGORY(lcComm)      // "k7.comm": unit links, hub, handlers, UDP channels
Q_DECLARE_LOGGING_CATEGORY(lcDb)        // "k7.db": system and views databases
Q_DECLARE_LOGGING_CATEGORY(lcDiscovery) // "k7.discovery": device locator
Q_DECLARE_LOGGING_CATEGORY(lcApp)       // "k7.app": application, settings, windows
