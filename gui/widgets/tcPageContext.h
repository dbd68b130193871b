#pragma once

#include "common/platform/ArchivePrograms.h"
#include "gui/appbase/tcProductTemplates.h"

#include <QString>

class tcAes67DeviceChoice;
class tcAppGlobalBase;
class tcCommandSenders;
class tcConfigManager;
class tcDbController;
class tcHubReader;
class tcIconManager;
class tcK7LocatorClient;
class tcLoggerSettings;
class tcMeterMgr;
class tcNicChoice;
class tcPrefManager;
class tcSigUserInfo;
class tcSystemLogLines;
class tcSquareManager;
struct tcSystemState;
class tcTrellRoster;

// What the pages, dialogs and widgets of the windows take from the running program, handed down
// once from start-up: through the main window to the page factory and the topic classes, and by
// each page to the widgets it makes (a widget made from a form receives it after setupUi). Nothing
// below start-up reaches these through a process-wide object.
//
// Everything outlives every window. The pointers may be null where a test leaves the service out:
// a page that only reads units needs `units`, `db`, `app` and `system`; commands go through
// `senders`, and the hub's own signals are connected by the tab sets' wiring, which alone uses
// `hub`, apart from a widget deep inside dialogs (the LIO function list) that takes the one signal
// it needs itself.
struct tcPageContext
{
    // The units as the hub knows them, read-only.
    const tcHubReader& units;
    tcDbController& db;
    // Labels, the brand and the start options of the program.
    tcAppGlobalBase& app;
    // What the units report for the whole system (the hub's own copy, which `units` shows
    // read-only), writable for the pages that edit it: the salvo editor, the LIO function names,
    // and the Info page, which puts sane limits in place of the route master's reported
    // multicast limits when these are out of bounds, so that every check of stream addresses
    // sees the corrected ones.
    tcSystemState& system;
    tcSquareManager* hub = nullptr;
    tcCommandSenders* senders = nullptr;
    tcPrefManager* prefs = nullptr;
    tcIconManager* icons = nullptr;
    tcMeterMgr* meters = nullptr;
    // The operators' per-signal texts.
    tcSigUserInfo* userInfo = nullptr;
    // Unit and whole-system backups and restores.
    tcConfigManager* configs = nullptr;
    // The AES67 device the main window's AES67 tab set stands for; the window names itself.
    const tcAes67DeviceChoice* aes67Device = nullptr;
    // The units the system tree lists; the window names itself.
    const tcTrellRoster* trells = nullptr;
    // The id of the system the program runs in (0 to 65535); the window names it from its saved
    // settings. A change takes effect at the next start.
    int systemId = 0;
    // The program's one locator service, for commands to units that may have no link.
    tcK7LocatorClient* locator = nullptr;
    // The network card of the audio network, which the operator may choose anew.
    tcNicChoice* nic = nullptr;
    // The logger service's settings and its restart.
    tcLoggerSettings* logger = nullptr;
    // The program's own lines for the logger's system log.
    tcSystemLogLines* logLines = nullptr;
    // The program's folder "styles" of data files it ships (the time zone list); empty where there
    // is none, and then nothing is read from it.
    QString stylesFolder{};
    // The folder of the system's archive programs ("gzip", "tar") that unpack release archives.
    QString archiveToolFolder = QString::fromLatin1(kSystemToolFolder);
    // The two texts appended to the command line of another maker's program.
    tcLaunchCredentials launchCredentials{};

    // The preference "Enable Advanced Controls", read anew at each call; off without preferences.
    bool AdvancedControls() const;
    // The preference "Sort By" of the system tree: 0 orders units by id, 1 by name; 0 without
    // preferences.
    int TrellsSortBy() const;
    // The chosen card's IPv4 address as text; empty when none is chosen or there is no choice.
    QString NicAddress() const;
    // The folder the logger writes its files to; empty where it is not known.
    QString LoggerFolder() const;
};
