#pragma once

#include <QMetaType>
#include <QString>

class tcSquare;
class tcSquareManager;

// What an update worker needs of one unit, copied in the GUI thread when the unit is handed out,
// so that the worker, in its own thread, never reads a proxy that the GUI thread may change or
// remove meanwhile. Plain data, passed by value through queued signals.
struct tcSysUpdateUnit
{
    // Copies the unit's state; GUI thread only, as the proxy belongs to it.
    static tcSysUpdateUnit FromSquare(const tcSquare& square);
    // The same for the unit with that id; `found` false (and the id kept) when the hub has no
    // proxy for it. GUI thread only.
    static tcSysUpdateUnit FromHub(const tcSquareManager& hub, int unitId);

    int unitId = 0;
    bool found = false;
    QString name;
    // The unit's update paths (message 89, or the defaults of its type).
    QString releaseDir;
    QString releaseFileName;
    QString markerDir;
    QString markerName;
    // IPv4 addresses in host byte order: the main CPU's (the announced one) and, on a unit with a
    // backup CPU, the spare's (message 82).
    quint32 mainAddress = 0;
    quint32 spareAddress = 0;
    // Bits of the unit's second feature word (tcTrellInfo::featureFlags2).
    static constexpr quint32 kFlagInstallInBand = 1u << 9;
    static constexpr quint32 kFlagFtpRelease = 1u << 16;

    // The unit installs a release it receives in mode 4 by itself.
    bool installsInBand = false;
    // The unit takes release files by FTP rather than in-band.
    bool takesFtp = false;
    // The unit has a second CPU (message 82 reported a role) and whether the spare reported
    // ready (message 83).
    bool hasBackupCpu = false;
    bool spareReady = false;
};

Q_DECLARE_METATYPE(tcSysUpdateUnit)
