/*
 * Keeps a map from meter position to signal and moves it between memory and an XML file. While
 * loading, a start handler resets the pending fields, the attribute handler fills and checks them,
 * and CommitMeter stores the element if all of it was usable. SetMeter marks a change only when
 * the map really differs afterwards, whereas loading, pruning and clearing mark none. That
 * distinction decides whether Save may replace a file that failed to load.
 */
#include "gui/signals/tcSysMeterInfo.h"

#include "common/core/TextHelpers.h"
#include "common/core/tcScopedLock.h"

#include <QDir>

#include <charconv>
#include <cstring>

namespace {

// Level states of the element table.
constexpr int kLayoutRootState = 3;
// Entered for each meter element, so that its end reaches CommitMeter.
constexpr int kLayoutMeterState = 4;
// Attribute tags of a meter element.
constexpr int kPosTag = 0;
constexpr int kDirTag = 1;
// The tags tie the attribute table to the switch in OnMeterAttr; both must use the same values.
constexpr int kSigTag = 2;
// A pending position of -1 stands for none, so a file's "-1" adds nothing either.
constexpr int kNoPosition = -1;

// A whole decimal int and nothing else: no blanks, no trailing text, nothing past the range of int.
bool ReadDecimal(const char* text, int& value)
{
    const char* end = text + std::strlen(text);
    const auto [stop, error] = std::from_chars(text, end, value);
    // "12" and "-5" pass; "+5", " 5" and "12a" fail. For "12a" the value is already 12 when the
    // check fails, so callers must go by the result and not by the value.
    return error == std::errc() && stop == end && stop != text;
}

} // namespace

tcSysMeterInfo::tcSysMeterInfo(std::function<QString()> meterInfoFolder)
    : m_meterInfoFolder(std::move(meterInfoFolder))
{}

tcSysMeterInfo::~tcSysMeterInfo()
{
    Clear();
}

void tcSysMeterInfo::SetFilePath()
{
    const QDir folder(m_meterInfoFolder ? m_meterInfoFolder() : QString());
    SetFileName(QDir::cleanPath(folder.absoluteFilePath(QLatin1String(kFileName)))
                    .toLocal8Bit()
                    .constData());
}

int tcSysMeterInfo::Load()
{
    SetFilePath();
    return tcXmlData::Load();
}

int tcSysMeterInfo::Save()
{
    // Named again on each save, so a folder changed since the load receives the file.
    SetFilePath();
    if (LoadFailed())
        return 0;
    return tcXmlDatabase::Save();
}

void tcSysMeterInfo::SetMeter(int direction, int position, uint32_t sigId)
{
    tcScopedLock lock(m_lock);
    // The direction plays no part when emptying, and clearing a position that is already empty
    // marks no change.
    if (sigId == kNoSignal) {
        if (m_meters.erase(position) > 0)
            MarkChanged();
        return;
    }
    const tcSysMeter meter{direction, sigId};
    // One look-up serves three cases: a new position is inserted, an equal meter returns without a
    // mark, and a different one is overwritten below.
    auto [entry, added] = m_meters.try_emplace(position, meter);
    if (!added && entry->second == meter)
        return;
    entry->second = meter;
    MarkChanged();
}

// Both direction and id must match. A signal shown at positions 2 and 5 loses only 2 in the first
// call, so a caller that wants it gone everywhere repeats the call until it returns false.
bool tcSysMeterInfo::RemoveSig(int direction, uint32_t sigId)
{
    tcScopedLock lock(m_lock);
    const tcSysMeter meter{direction, sigId};
    for (auto entry = m_meters.begin(); entry != m_meters.end(); ++entry) {
        if (entry->second == meter) {
            // Erasing invalidates the iterator, so the loop must not go on after it.
            m_meters.erase(entry);
            return true;
        }
    }
    return false;
}

// A signal shown at several positions appears once for each of them.
QList<uint32_t> tcSysMeterInfo::SigsOfDir(int direction) const
{
    QList<uint32_t> ids;
    tcScopedLock lock(m_lock);
    for (const auto& [position, meter] : m_meters) {
        if (meter.direction == direction)
            ids.append(meter.sigId);
    }
    return ids;
}

tcSysMeterInfo::tcMeterMap tcSysMeterInfo::GetMeters() const
{
    tcScopedLock lock(m_lock);
    return m_meters;
}

void tcSysMeterInfo::Clear()
{
    tcScopedLock lock(m_lock);
    m_meters.clear();
}

QByteArray tcSysMeterInfo::BuildDocument() const
{
    QByteArray document(kDeclaration);
    document += "<tlnx_sys_meter_info>\n";
    tcScopedLock lock(m_lock);
    // The map's order makes the output depend on the layout alone and not on the order of edits.
    for (const auto& [position, meter] : m_meters) {
        document += "  <meter pos=\"";
        document += QByteArray::number(position);
        document += "\" dir=\"";
        document += QByteArray::number(meter.direction);
        document += "\" sig=\"";
        document += SigIdToDotted(meter.sigId).c_str();
        document += "\"/>\n";
    }
    document += "</tlnx_sys_meter_info>\n";
    return document;
}

void tcSysMeterInfo::OnLoaded()
{
    // CommitMeter marks nothing, so this drops a mark left from before the load.
    m_dirty = false;
}

// The path is document, root, meter; the meter level has no children and only names the handler
// for its end. Static storage keeps the tables valid after the return.
const tcXmlLevelRule* tcSysMeterInfo::GetElementTable() const
{
    static const tcXmlAttrRule kNoAttributes[] = {{nullptr, 0, nullptr}};
    static const tcXmlAttrRule kMeterAttributes[] = {
        {"pos", kPosTag, XmlValue(&tcSysMeterInfo::OnMeterAttr)},
        {"dir", kDirTag, XmlValue(&tcSysMeterInfo::OnMeterAttr)},
        {"sig", kSigTag, XmlValue(&tcSysMeterInfo::OnMeterAttr)},
        {nullptr, 0, nullptr}};
    static const tcXmlElementRule kDocument[] = {
        {"tlnx_sys_meter_info", kNoAttributes, XmlStart(&tcSysMeterInfo::OnRootElement)},
        {nullptr, nullptr, nullptr}};
    static const tcXmlElementRule kRootChildren[] = {
        {"meter", kMeterAttributes, XmlStart(&tcSysMeterInfo::OnMeterElement)},
        {nullptr, nullptr, nullptr}};
    static const tcXmlLevelRule kTable[] = {
        {0, kDocument, nullptr},
        {kLayoutRootState, kRootChildren, nullptr},
        {kLayoutMeterState, nullptr, XmlEnd(&tcSysMeterInfo::CommitMeter)},
        {-1, nullptr, nullptr}};
    return kTable;
}

void tcSysMeterInfo::OnRootElement(const char* /*name*/, const char** /*attributes*/)
{
    SetLevelState(kLayoutRootState);
}

void tcSysMeterInfo::OnMeterElement(const char* /*name*/, const char** /*attributes*/)
{
    // These defaults decide what a missing attribute means: without a direction the meter is a
    // destination, without a position or signal it is not stored.
    m_pendingPosition = kNoPosition;
    m_pendingDirection = kDestination;
    m_pendingSig = kNoSignal;
    m_pendingUsable = true;
    SetLevelState(kLayoutMeterState);
}

void tcSysMeterInfo::OnMeterAttr(const char* value, int tag)
{
    // An attribute that is no number or id of ours spoils its element, rather than put some
    // other signal or slot in its place.
    switch (tag) {
    case kPosTag:
        // The earlier result is carried along, so one bad attribute cannot be made good by the
        // next: position "x" gives false, and a valid direction "1" after it still leaves false.
        m_pendingUsable = ReadDecimal(value, m_pendingPosition) && m_pendingUsable;
        break;
    case kDirTag:
        // Only a source or a destination can ever be shown or removed by the page.
        m_pendingUsable = ReadDecimal(value, m_pendingDirection) &&
                          (m_pendingDirection == kSource || m_pendingDirection == kDestination) &&
                          m_pendingUsable;
        break;
    case kSigTag:
        // The parser's result is kept apart from the id, so a malformed text is rejected whatever
        // the pending id holds.
        m_pendingUsable = TryParseSigIdText(value, m_pendingSig) && m_pendingUsable;
        break;
    default:
        break;
    }
}

void tcSysMeterInfo::CommitMeter()
{
    // Read meters are no change of the operator's: stored without marking one, the later of two
    // at the same position winning.
    if (m_pendingUsable && m_pendingSig != kNoSignal && m_pendingPosition != kNoPosition) {
        tcScopedLock lock(m_lock);
        // Written straight to the map, since SetMeter would mark a change.
        m_meters[m_pendingPosition] = {m_pendingDirection, m_pendingSig};
    }
    m_pendingPosition = kNoPosition;
    m_pendingDirection = kDestination;
    m_pendingSig = kNoSignal;
    m_pendingUsable = true;
}
