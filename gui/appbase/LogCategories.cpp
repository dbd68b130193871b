/*
 * Defines the four log categories once; the header only declares them.
 */
#include "gui/appbase/LogCategories.h"

Q_LOGGING_CATEGORY(lcComm, "k7.comm")
Q_LOGGING_CATEGORY(lcDb, "k7.db")
Q_LOGGING_CATEGORY(lcDiscovery, "k7.discovery")
Q_LOGGING_CATEGORY(lcApp, "k7.app")
