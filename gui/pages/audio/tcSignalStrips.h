#pragma once

#include "common/core/SignalRecords.h"
#include "gui/appbase/tcSigDbRec.h"
#include "gui/db/tcCircuitSigRec.h"
#include "gui/meters/tcTrellMeterRec.h"
#include "gui/widgets/tcPageContext.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <vector>

class QGroupBox;
class QVBoxLayout;
class QWidget;
class tcMeter8PinWidget;
class tcMeterOnlyWidget;
class tcSquare;

// The strip area of a signals page: one column for every pair of the current unit's wires of the
// page's direction, or for every eight-channel signal. A column holds a meter strip, under it a
// gain strip (or, on software older than 1.1.4, the names of its two signals) and, on the Sources
// page of a unit with phantom power, a phantom power strip.
//
// Every strip is a child of the page's strip container, which this class alone fills and empties;
// the strips exist from one BuildStrips to the next. Gain and phantom power strips send their own
// commands through the two signals below; the reports of the unit only set existing strips.
// GUI thread only; the container, the group and the context outlive the object.
class tcSignalStrips : public QObject
{
    Q_OBJECT

public:
    // The Sources page has direction 1, the Destinations page 0. The parent is not the
    // container, whose children all go with each rebuild.
    tcSignalStrips(QWidget& container, QGroupBox& metersGroup, int direction,
                   const tcPageContext& context, QObject* parent);

    // Rebuilds every column for `square` from `circuits`, the used channels of the unit's signals
    // of the page's direction. Without a unit the area is left empty.
    void BuildStrips(const tcSquare* square, const std::vector<tcCircuitSigRec>& circuits);

    // Level word v: bar level in its high byte, peak mark in its low byte. Of `levels` only the
    // first `count` entries are the unit's; a pin at or beyond them shows 0.
    void UpdateMeters(const tcTrellMeterRec::tLevelWords& levels, int count);
    // A level the unit reported for a signal: the first strip that carries it, or its side.
    void SetGainLevel2(int sigId, int level, int balance);
    // The phantom power switches as the unit reported them; off for a circuit it did not report.
    void SetPhantomPower(const tcSquare& square);
    // A signal renamed on the page: its gain strip shows the new name at once (widths 1, 2, 8).
    void UpdateStripName(int sigId, const QString& name, int width);

    // The entry of a unit's level array that meters circuit `circuit`.
    [[nodiscard]] static int MeterPin(int circuit);
    // The level word at `pin`, 0 at or beyond the first `count` entries.
    [[nodiscard]] static uint16_t LevelAt(const tcTrellMeterRec::tLevelWords& levels, int count,
                                          int pin);

signals:
    void sig_send_gain_level2(int direction, int sigId, int level, int balance);
    void sig_send_phantom_power(int card, int circuit, bool on);

private:
    // Deletes every child of the strip container, its layout included.
    void ClearStrips();
    // The column's gain strip for the signals on its first (`a`) and second (`b`) wire, at the
    // levels the unit reported last; a record with id kNoRow stands for no signal.
    void AddGainStrip(QVBoxLayout& column, const tcSquare& square, const tcSigDbRec& a,
                      const tcSigDbRec& b);
    // False when the unit has no wires of the direction or no meters are wanted for it.
    [[nodiscard]] bool MetersWanted(const tcSquare& square) const;
    // The wires of the page's direction, in column order.
    [[nodiscard]] std::vector<tcSigChannel>
    Wires(const tcSquare& square, const std::vector<tcCircuitSigRec>& circuits) const;
    [[nodiscard]] QString MetersTitle(const tcSquare& square,
                                      const std::vector<tcSigChannel>& wires) const;
    // The column of the wire pair starting at `first`; `width` is that of the signal on it, 255
    // for none.
    QVBoxLayout* AddColumn(const tcSquare& square, const tcSigChannel& first,
                           const tcSigChannel& second, int width, bool phantomPower);
    void AddPhantomPowerStrip(QVBoxLayout& column, int pin, const tcSigDbRec& a,
                              const tcSigDbRec& b);

    // The first gain strip of that type carrying the signal on any side; -1 (no signal) is never
    // looked for.
    template <class Strip>
    [[nodiscard]] Strip* Carrying(int sigId) const;

    // A meter strip with the pins its "startPin" and "endPin" properties name, kept with it so
    // that the meter tick walks no widget tree.
    template <class tStrip>
    struct tcFedMeter
    {
        tStrip* strip;
        int startPin;
        int endPin;
    };

    QWidget& m_container;
    QGroupBox& m_metersGroup;
    const int m_direction;
    const tcPageContext m_context;
    // The meter strips of the columns, children of the container; emptied with it.
    std::vector<tcFedMeter<tcMeterOnlyWidget>> m_twoBarMeters;
    std::vector<tcFedMeter<tcMeter8PinWidget>> m_eightBarMeters;
};
