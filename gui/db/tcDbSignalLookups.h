#pragma once

#include "gui/appbase/tcSigDbRec.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <cstdint>

// The small questions pages, wizards, trees and the receive handlers ask about one signal of the
// system database: does it exist on a unit, its name, location and width, which signal feeds it,
// which number is free, which signal owns a logic circuit, which port its stream uses. Direction 1
// reads sources, any other value destinations; each falls back to its default when the statement
// fails or finds no row.
class tcDbSignalLookups
{
public:
    explicit tcDbSignalLookups(const QSqlDatabase& db);

    [[nodiscard]] bool IsSquareSignal(uint32_t direction, uint32_t unit, uint32_t id) const;
    // The lowest free number of a device type and set on a unit, -1 when 1 to 510 are all taken;
    // kind code 0xFFFE searches device type 2, set 1 whatever was passed.
    [[nodiscard]] int GetFreeSigOffset(uint32_t direction, uint32_t unit, uint32_t kindCode,
                                       uint32_t deviceType, uint32_t set) const;
    // "<unknown>" for 0xFFFF or a missing row.
    [[nodiscard]] QString GetSignalName(uint32_t direction, uint32_t id) const;
    // A signal's Name value as GetSignalName gives it: "<unknown>" for null (no row).
    [[nodiscard]] static QString NameOrUnknown(const QVariant& name);
    [[nodiscard]] QString GetSignalLocation(uint32_t direction, uint32_t id) const;
    // -1 for 0xFFFF or a missing row.
    [[nodiscard]] int GetSignalWidth(uint32_t direction, uint32_t id) const;
    // Direction 1: the first destination the source feeds, translators left out. Otherwise the
    // destination's connected source. -1 when there is none.
    [[nodiscard]] int64_t GetConnectedSignal(uint32_t direction, uint32_t id) const;
    // The signal that uses a logic circuit, -1 when none.
    [[nodiscard]] int64_t GetLioSigId(uint32_t remoteUnit, uint32_t card, uint32_t circuit) const;
    [[nodiscard]] int GetLioFunction(uint32_t id, uint32_t direction, uint32_t card,
                                     uint32_t circuit, uint32_t remoteUnit) const;
    // Of the signal's first stream; 50100 and 100 when it has none.
    [[nodiscard]] int GetStreamPort(uint32_t direction, uint32_t id) const;
    [[nodiscard]] int GetStreamPayloadType(uint32_t direction, uint32_t id) const;
    // The translator destination the source feeds, 0xFFFF when none.
    [[nodiscard]] uint32_t GetTransDstBySrc(uint32_t srcId) const;
    // Fills `item` from the signal's row; false, with `item` untouched, when there is none.
    [[nodiscard]] bool GetDBSignalItem(uint32_t direction, uint32_t id, tcSigDbRec& item) const;
    // "LIO Only", "Mono" (or "MonoSum"), "Stereo", "Surround 5.1" or "<unknown>".
    static QString GetWidthName(const tcSigDbRec& item);

private:
    // A column of the signal's row; null for 0xFFFF, a missing row or a failed statement.
    QVariant SignalValue(uint32_t direction, uint32_t id, const QString& column) const;
    // A column of the signal's first stream row; null when there is none.
    QVariant FirstStreamValue(uint32_t direction, uint32_t id, const QString& column) const;

    QSqlDatabase m_db;
};
