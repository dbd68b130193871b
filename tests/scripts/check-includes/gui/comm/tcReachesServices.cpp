#include "gui/comm/tcReachesServices.h"

// A definition of a getter is no call.
tcReachesServices* tcReachesServices::instance()
{
    static tcReachesServices service;
    return &service;
}

void tcReachesServices::Start()
{
    tcK7LocatorClient* locator = tcK7LocatorClient::instance();
    Use(locator, tcDbController::GetInstance(), get_app_global());
    // tcK7LocatorClient::instance() in a comment is no call, nor "Foo::instance()" in a text.
    Print("tcK7LocatorClient::instance()");
}
