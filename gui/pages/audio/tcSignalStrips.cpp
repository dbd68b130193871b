/*
 * Fills a container with one column per pair of wires, or per eight wires for a signal of width 8,
 * each with a meter and, as the unit allows, gain or name strips and phantom power boxes.
 * BuildStrips deletes the old content and builds everything anew from the unit's wires, the list
 * of used circuits and the signal database. Between builds, the update methods only change
 * existing strips: meters are reached through two lists of pins recorded during the build, the
 * other strips by searching the container's children for a signal id. Changes the operator makes
 * in the strips are forwarded through this object's own signals.
 */
#include "gui/pages/audio/tcSignalStrips.h"

#include "common/core/tcTrellInfo.h"
#include "gui/comm/tcSquare.h"
#include "gui/db/tcDbController.h"
#include "gui/pages/audio/tc8PinGainWidget.h"
#include "gui/pages/audio/tcMonoGainWidget.h"
#include "gui/pages/audio/tcPhantomPwrWidget.h"
#include "gui/pages/audio/tcStereoGainWidget.h"
#include "gui/widgets/tcMeter8PinWidget.h"
#include "gui/widgets/tcMeterNameWidget.h"
#include "gui/widgets/tcMeterOnlyWidget.h"
#include "gui/widgets/tcMeterStripFeed.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QVector>

#include <algorithm>

namespace {

// The direction value for sources; anything else is handled as destinations.
constexpr int kSources = 1;

// Units of these types meter even without wires of the direction: type 8 both ways, type 13 its
// sources. Type 19 has no meters of its wires.
constexpr uint32_t kTypeL32 = 8;
constexpr uint32_t kTypeRouter64 = 13;
constexpr uint32_t kTypeNoWireMeters = 19;
// The unit has phantom power on its inputs.
constexpr uint32_t kPhantomPowerFlag = 0x100000;
// Gain types whose inputs take phantom power.
constexpr uint8_t kMicGainType = 2;
constexpr uint8_t kMicLineGainType = 5;

// Circuits of the two wire ranges and where their entries start in the level array.
constexpr int kFirstRemoteCircuit = 3712;
// Makes circuit 3712 start at entry 16, since 3712 - 3696 = 16; the lower wire range starts at
// entry 0.
constexpr int kRemoteCircuitOffset = 3696;
constexpr int kFirstWireCircuit = 3648;

// Stands for a wire that no listed circuit uses. It differs from every width tested for, so such a
// wire gets an ordinary two-bar column.
constexpr int kNoWidth = 255;
constexpr int kSurroundWidth = 8;
constexpr int kStereoWidth = 2;
// Signals this wide keep their column's second wire; no phantom power strip fits beside them.
constexpr uint32_t kWideSignal = 6;
// A title's last channel stays at least this far beyond its first.
constexpr int kTitleChannelSpan = 15;
constexpr int kNameStripHeight = 34;

// The id strips and notices carry for no signal.
constexpr int kNoSigId = -1;

int SigIdOf(const tcSigDbRec& record)
{
    // The strips test for -1, so the id of an absent record has to come out of this cast as -1.
    return int(record.id);
}

bool Exists(const tcSigDbRec& record)
{
    return record.id != tcSigDbRec::kNoRow;
}

bool TakesPhantomPower(const tcSigDbRec& record)
{
    return record.gainType == kMicGainType || record.gainType == kMicLineGainType;
}

// The signals a gain strip carries; -1 for an absent side.
QVector<int> SigIds(const tcStereoGainWidget& strip)
{
    return {strip.SigId()};
}

QVector<int> SigIds(const tc8PinGainWidget& strip)
{
    return {strip.SigId()};
}

QVector<int> SigIds(const tcMonoGainWidget& strip)
{
    return {strip.LeftSigId(), strip.RightSigId()};
}

// Bar level in the low byte, peak mark in the high byte, as the eight-bar strip takes it.
quint16 Swapped(uint16_t word)
{
    // 0x1234 becomes 0x3412. The shift is done in int and leaves 0x123412; the cast back to 16
    // bits drops the excess.
    return quint16((word >> 8) | (word << 8));
}

} // namespace

// The container and the group box are kept by reference, so both must outlive this object.
tcSignalStrips::tcSignalStrips(QWidget& container, QGroupBox& metersGroup, int direction,
                               const tcPageContext& context, QObject* parent)
    : QObject(parent), m_container(container), m_metersGroup(metersGroup), m_direction(direction),
      m_context(context)
{}

// Returns the first strip of the given type that carries the signal, or null. An absent side of a
// mono strip carries -1, so callers must rule out -1 first or they would get some half-empty
// strip.
template <class Strip>
Strip* tcSignalStrips::Carrying(int sigId) const
{
    for (Strip* strip : m_container.findChildren<Strip*>()) {
        if (SigIds(*strip).contains(sigId))
            return strip;
    }
    return nullptr;
}

int tcSignalStrips::MeterPin(int circuit)
{
    // The higher range has to be tested first, because its circuits also pass the second test:
    // 3712 would then give 64 instead of 16. Circuit 3650 gives 2, and circuits below both ranges
    // are their own index.
    if (circuit >= kFirstRemoteCircuit)
        return circuit - kRemoteCircuitOffset;
    if (circuit >= kFirstWireCircuit)
        return circuit - kFirstWireCircuit;
    return circuit;
}

uint16_t tcSignalStrips::LevelAt(const tcTrellMeterRec::tLevelWords& levels, int count, int pin)
{
    // The reported count may be larger than the array, so the smaller of the two is the limit. A
    // pin outside it reads as 0, which lets a column exist without a level for its wires.
    const int valid = std::min(count, int(levels.size()));
    return pin >= 0 && pin < valid ? levels[size_t(pin)] : 0;
}

void tcSignalStrips::ClearStrips()
{
    // The container's layout and every strip go; deleting a layout leaves its widgets alone, so
    // each is deleted once.
    m_twoBarMeters.clear();
    // Both lists hold plain pointers to strips deleted below; left filled, they would make the
    // next UpdateMeters call use deleted objects.
    m_eightBarMeters.clear();
    // A copy, because each deleted child removes itself from the container's own list during the
    // loop.
    const QObjectList children = m_container.children();
    for (QObject* child : children)
        delete child;
}

bool tcSignalStrips::MetersWanted(const tcSquare& square) const
{
    const tcTrellInfo& info = square.TrellInfo();
    if (info.unitType == kTrellTypeStreams || info.unitType == kTypeL32)
        return true;
    // Only the circuits of this object's direction count, so one unit can have source meters and
    // no destination meters.
    const uint16_t wireCount = m_direction == kSources ? info.inputCircuits : info.outputCircuits;
    if (wireCount != 0 && info.unitType != kTypeNoWireMeters)
        return true;
    // Reached without usable wires: a type 13 unit with 0 input circuits still gets source meters,
    // but no destination meters.
    return m_direction == kSources && info.unitType == kTypeRouter64;
}

std::vector<tcSigChannel> tcSignalStrips::Wires(const tcSquare& square,
                                                const std::vector<tcCircuitSigRec>& circuits) const
{
    const tcTrellInfo& info = square.TrellInfo();
    if (info.unitType != kTrellTypeStreams)
        return m_direction == kSources ? info.GetWireRanges(0xFFFF) : info.GetWireRanges2(0xFFFF);
    // A PC audio driver has no fixed wires: those its signals use, in list order.
    std::vector<tcSigChannel> wires;
    // An entry of width 0 is no signal and is left out. The order of the list becomes the order of
    // the columns, as BuildStrips takes the wires pairwise.
    for (const tcCircuitSigRec& item : circuits) {
        if (item.width != 0)
            wires.push_back({uint8_t(item.card), uint16_t(item.circuit)});
    }
    return wires;
}

QString tcSignalStrips::MetersTitle(const tcSquare& square,
                                    const std::vector<tcSigChannel>& wires) const
{
    // front() and back() need at least one wire; BuildStrips returns early when there is none.
    const int first = wires.front().circuit;
    const int last = wires.back().circuit;
    // Two circuits make up one numbered signal here, so circuits 0 to 15 read as signals 1 - 8.
    if (square.TrellInfo().unitType == kTrellTypeStreams)
        return QStringLiteral("Meters: Signals %1 - %2").arg(first / 2 + 1).arg(last / 2 + 1);
    const int firstPin = MeterPin(first);
    int lastPin = MeterPin(last);
    // The last wire can map to a lower pin than the first when they lie in different ranges. First
    // pin 16 and last pin 5 give 16 + 15 = 31, shown as channels 17 - 32.
    if (lastPin < firstPin)
        lastPin = firstPin + kTitleChannelSpan;
    return QStringLiteral("Meters: Channels %1 - %2").arg(firstPin + 1).arg(lastPin + 1);
}

void tcSignalStrips::BuildStrips(const tcSquare* square,
                                 const std::vector<tcCircuitSigRec>& circuits)
{
    // Comes before the null test, so calling this without a unit simply empties the container.
    ClearStrips();
    if (square == nullptr)
        return;
    const std::vector<tcSigChannel> wires = Wires(*square, circuits);
    // Also protects the title, which cannot be made from an empty wire list.
    if (wires.empty() || !MetersWanted(*square)) {
        m_metersGroup.setEnabled(false);
        m_metersGroup.setTitle(QStringLiteral("Meters:"));
        // An empty layout in place of the columns; as a child of the container it goes with the
        // next ClearStrips.
        new QHBoxLayout(&m_container);
        return;
    }
    m_metersGroup.setEnabled(true);
    m_metersGroup.setTitle(MetersTitle(*square, wires));

    const bool phantomPower =
        m_direction == kSources && (square->TrellInfo().featureFlags & kPhantomPowerFlag) != 0;
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    // Each column needs two wires, so a single wire left at the end gets none.
    for (size_t i = 0; i + 1 < wires.size();) {
        const tcSigChannel& wire = wires[i];
        // Finds the listed circuit that starts on this wire; its width decides the kind of meter
        // and how many wires the column uses up.
        const auto used = std::find_if(circuits.begin(), circuits.end(), [&](const auto& item) {
            return item.card == wire.card && item.circuit == wire.circuit;
        });
        const int width = used != circuits.end() ? used->width : kNoWidth;
        row->addLayout(AddColumn(*square, wire, wires[i + 1], width, phantomPower));
        // An eight-wide signal uses up all its wires, anything else two. With 16 wires and such a
        // signal on the first, columns start at 0, 8, 10, 12 and 14.
        i += width == kSurroundWidth ? kSurroundWidth : 2;
    }
    // Takes the spare width on the right, so the columns stay together at the left.
    row->addItem(new QSpacerItem(1, 1, QSizePolicy::MinimumExpanding, QSizePolicy::Fixed));
    // A widget accepts only one layout, so this works because ClearStrips has deleted the previous
    // one.
    auto* outer = new QVBoxLayout(&m_container);
    outer->setSpacing(2);
    outer->setContentsMargins(2, 2, 2, 2);
    outer->addLayout(row);

    // Reports may have come in before these boxes existed, so the state the unit already holds is
    // applied once all the columns are there.
    if (phantomPower)
        SetPhantomPower(*square);
}

QVBoxLayout* tcSignalStrips::AddColumn(const tcSquare& square, const tcSigChannel& first,
                                       const tcSigChannel& second, int width, bool phantomPower)
{
    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    column->setContentsMargins(6, 6, 6, 6);
    const int pin = MeterPin(first.circuit);
    // The meter follows the width from the circuit list, while the gain strip below follows the
    // width in the database record.
    if (width == kSurroundWidth) {
        auto* meter = new tcMeter8PinWidget(m_context, &m_container);
        // The recorded end pin is included: a signal starting at pin 16 covers 16 to 23.
        // UpdateMeters relies on this to pass eight words.
        m_eightBarMeters.push_back({meter, pin, pin + kSurroundWidth - 1});
        SetMeterPinRange(meter, pin, pin + kSurroundWidth - 1);
        column->addWidget(meter);
    } else {
        auto* meter = new tcMeterOnlyWidget(m_context, &m_container);
        m_twoBarMeters.push_back({meter, pin, pin + 1});
        SetMeterPinRange(meter, pin, pin + 1);
        column->addWidget(meter);
    }

    const auto trellId = uint32_t(square.TrellId());
    const auto direction = uint32_t(m_direction);
    tcSigDbRec a;
    tcSigDbRec b;
    // A wire without a signal leaves its record empty.
    if (!m_context.db.GetSignalByCircuit(direction, trellId, first.card, first.circuit, a))
        a = tcSigDbRec();
    if (!m_context.db.GetDBSignalItemByCircuit(direction, trellId, second.card, second.circuit, b))
        b = tcSigDbRec();

    // Units with older software get the two names only, without gain controls.
    if (square.TrellInfo().IsSwAtLeast_1_1_4()) {
        AddGainStrip(*column, square, a, b);
    } else {
        auto* names = new tcMeterNameWidget(Exists(a) ? a.name : QString(),
                                            Exists(b) ? b.name : QString(), &m_container);
        names->setFixedHeight(kNameStripHeight);
        column->addWidget(names);
    }

    // On a unit with phantom power each column ends in either a strip or a stretch. The stretch
    // takes the place of the missing strip, so meters and gain controls stay at the top of their
    // column.
    if (phantomPower) {
        if (Exists(a) && a.width >= kWideSignal)
            column->addStretch();
        else if (TakesPhantomPower(a) || TakesPhantomPower(b))
            AddPhantomPowerStrip(*column, pin, a, b);
        else
            column->addStretch();
    }
    return column;
}

void tcSignalStrips::AddPhantomPowerStrip(QVBoxLayout& column, int pin, const tcSigDbRec& a,
                                          const tcSigDbRec& b)
{
    // A stereo signal switches both of its wires.
    const int rightSigId = Exists(a) && a.width == kStereoWidth ? SigIdOf(a) : SigIdOf(b);
    // For a stereo signal both ids are equal, which makes the strip show one box that switches pin
    // and pin + 1 together. The pins serve as circuit numbers, and SetPhantomPower looks the
    // reports up by the same numbers.
    auto* strip = new tcPhantomPwrWidget(pin, SigIdOf(a), pin + 1, rightSigId, &m_container);
    connect(strip, &tcPhantomPwrWidget::sig_send_phantom_power, this,
            &tcSignalStrips::sig_send_phantom_power);
    column.addWidget(strip);
}

void tcSignalStrips::AddGainStrip(QVBoxLayout& column, const tcSquare& square, const tcSigDbRec& a,
                                  const tcSigDbRec& b)
{
    const QHash<uint32_t, tcSqLevel>& levels =
        m_direction == kSources ? square.InputLevels() : square.OutputLevels();
    // A signal the unit reported no level for stands at 0 with balance 0.
    const auto levelOf = [&levels](const tcSigDbRec& record) {
        return Exists(record) ? levels.value(record.id) : tcSqLevel();
    };
    const tcSqLevel levelA = levelOf(a);
    QWidget* strip = nullptr;
    // The first wire's record picks the strip. A stereo or eight-wide signal covers the second
    // wire too, so `b` matters only to the mono strip, which also takes every other width and an
    // absent first signal.
    if (Exists(a) && a.width == kStereoWidth) {
        auto* stereo =
            new tcStereoGainWidget(m_direction, levelA.level, levelA.balance, a, &m_container);
        connect(stereo, &tcStereoGainWidget::sig_send_gain_level2, this,
                &tcSignalStrips::sig_send_gain_level2);
        strip = stereo;
    } else if (Exists(a) && a.width == kSurroundWidth) {
        auto* eight = new tc8PinGainWidget(m_direction, levelA.level, a, &m_container);
        connect(eight, &tc8PinGainWidget::sig_send_gain_level2, this,
                &tcSignalStrips::sig_send_gain_level2);
        strip = eight;
    } else {
        auto* mono =
            new tcMonoGainWidget(m_direction, levelA.level, a, levelOf(b).level, b, &m_container);
        connect(mono, &tcMonoGainWidget::sig_send_gain_level2, this,
                &tcSignalStrips::sig_send_gain_level2);
        strip = mono;
    }
    column.addWidget(strip);
}

void tcSignalStrips::UpdateMeters(const tcTrellMeterRec::tLevelWords& levels, int count)
{
    for (const auto& [strip, startPin, endPin] : m_twoBarMeters) {
        const uint16_t left = LevelAt(levels, count, startPin);
        const uint16_t right = LevelAt(levels, count, endPin);
        // The high byte is the level and the low byte the peak: 0xC8DC shows level 200 with its
        // peak at 220.
        strip->SetLevels(left >> 8, left & 0xFF, right >> 8, right & 0xFF);
    }
    QVector<quint16> words;
    for (const auto& [strip, startPin, endPin] : m_eightBarMeters) {
        words.clear();
        // Runs up to and including the end pin; pins beyond the reported levels add a 0, so the
        // strip still gets a word for each bar.
        for (int pin = startPin; pin <= endPin; ++pin)
            words.append(Swapped(LevelAt(levels, count, pin)));
        strip->SetLevels(words);
    }
}

void tcSignalStrips::SetGainLevel2(int sigId, int level, int balance)
{
    // An absent side of a mono strip also carries this id, so without the test a report for no
    // signal would change a hidden control.
    if (sigId == kNoSigId)
        return;
    // The kinds of strip are tried in turn until one carries the signal. The balance is used by
    // the stereo strip alone, and a signal without a strip here is ignored.
    if (auto* stereo = Carrying<tcStereoGainWidget>(sigId)) {
        stereo->SetGainLevel(int16_t(level));
        stereo->SetBalance(int16_t(balance));
    } else if (auto* mono = Carrying<tcMonoGainWidget>(sigId)) {
        // The search matched one of the two sides, so if it is not the left it must be the right.
        if (mono->LeftSigId() == sigId)
            mono->SetLeftGainLevel(int16_t(level));
        else
            mono->SetRightGainLevel(int16_t(level));
    } else if (auto* eight = Carrying<tc8PinGainWidget>(sigId)) {
        eight->SetGainLevel(int16_t(level));
    }
}

void tcSignalStrips::SetPhantomPower(const tcSquare& square)
{
    const auto& reported = square.State().phantomPower;
    // A circuit the unit has not reported counts as off. Only card 0 is looked at, the card the
    // strips use in their own commands.
    const auto isOn = [&reported](int circuit) {
        const auto entry = std::find_if(reported.begin(), reported.end(), [circuit](const auto& e) {
            return e.card == 0 && e.circuit == circuit;
        });
        return entry != reported.end() && entry->on;
    };
    for (tcPhantomPwrWidget* strip : m_container.findChildren<tcPhantomPwrWidget*>())
        strip->SetPhantomPower(isOn(strip->LeftCircuit()), isOn(strip->RightCircuit()));
}

void tcSignalStrips::UpdateStripName(int sigId, const QString& name, int width)
{
    if (sigId == kNoSigId)
        return;
    // The width chooses the one kind of strip to search, so a strip of another kind keeps its name
    // even if it carries the signal. Widths other than 1, 2 and 8 change nothing.
    if (width == kStereoWidth) {
        if (auto* stereo = Carrying<tcStereoGainWidget>(sigId))
            stereo->SetName(name);
    } else if (width == 1) {
        if (auto* mono = Carrying<tcMonoGainWidget>(sigId)) {
            if (mono->LeftSigId() == sigId)
                mono->SetLeftName(name);
            else
                mono->SetRightName(name);
        }
    } else if (width == kSurroundWidth) {
        if (auto* eight = Carrying<tc8PinGainWidget>(sigId))
            eight->SetName(name);
    }
}
