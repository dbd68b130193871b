#pragma once

#include <QList>
#include <QString>

#include <string>

class tcSquare;
struct tcSystemState;

// What the windows read of the units: the proxies the hub keeps, the masters, the unit the Trell
// pages show and what the units report for the whole system. Read-only: a page that sends a
// command goes through the senders. tcSquareManager implements it for the program; tests of
// pages that only read plug in a fake that builds proxies from announcements, with no link.
//
// The few queries below are the whole face; the look-ups after them are answered from these, so
// that the hub and a fake cannot disagree on a unit's name or wire. GUI thread only.
class tcHubReader
{
public:
    virtual ~tcHubReader() = default;

    // Null when the unit is unknown.
    virtual const tcSquare* GetSquare(int trellId) const = 0;
    // Every known unit: in ascending id under the id sort; under the name sort a unit that starts
    // is added at the end.
    virtual const QList<int>& SquareIds() const = 0;
    // Every known unit in the order the operator chose to see them, by id or by name.
    virtual QList<int> DisplayOrder() const = 0;
    // The unit the Trell tab set shows; -1 before any was chosen.
    virtual int CurrentSquareId() const = 0;
    // 0 while none is known.
    virtual int RouteMasterId() const = 0;
    virtual int ClockMasterId() const = 0;
    virtual const tcSystemState& SystemState() const = 0;

    // The proxy of the unit the Trell tab set shows; null when there is none.
    const tcSquare* GetCurrentSquare() const { return GetSquare(CurrentSquareId()); }
    // "<id> <unknown>" for a unit that is unknown or unnamed.
    QString GetSquareName(int trellId) const;
    // Empty for an unknown unit.
    std::string GetSquareNameStd(int trellId) const;
    bool IsSquareConnected(int trellId) const;
    bool IsSquareAccepted(int trellId) const { return GetSquare(trellId) != nullptr; }
    // The wire's name; "N/A" when the unit has no such wire, empty for an unknown unit.
    std::string GetLioName(int trellId, int card, int circuit) const;
    // Whether the wire is an input, an output or either; 0 for an unknown unit.
    int GetLioInput(int trellId, int card, int circuit) const;
    // The pin name of a wire of the current unit; empty while it is unknown.
    QString GetCurrentLioPinName(int card, int circuit, int sourceFlag) const;
};
