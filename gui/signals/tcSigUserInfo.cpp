/*
 * Keeps two lists of texts, one for destinations and one for sources, and moves them between
 * memory and an XML file. Setters turn line feeds into a break mark before storing, and the text
 * getters turn it back. Loading walks the element table: a start handler clears the pending
 * fields, the attribute handler fills them, and the commit handler passes them to the ordinary
 * setters. Saving builds the whole document from both lists under the lock. The file must be named
 * before it is read or written, which Load and SaveDocument do themselves.
 */
#include "gui/signals/tcSigUserInfo.h"

#include "common/core/TextHelpers.h"
#include "common/core/tcScopedLock.h"

#include <QDir>

namespace {

// Marks a pending element whose id has not been read; the commit handlers skip it.
constexpr uint32_t kNoId = 0xffff;
// Level states of the element table.
constexpr int kRootState = 3;
constexpr int kDstState = 4;
constexpr int kSrcState = 5;
// Must stay the same text as the one Set puts in for a line feed, or the text getters no longer
// restore the lines.
const QString kBreak = QStringLiteral("<br>");

// The attribute value of a stored text: UTF-8 with the XML escapes, where tab and carriage return
// go as character references (a reader turns them into spaces otherwise) and characters that XML
// cannot hold are left out, so that whatever is written reads back.
QByteArray AttrText(const tcString& text)
{
    const QString source = QString::fromUtf8(text.c_str());
    QString escaped;
    escaped.reserve(source.size() + 16);
    // The loop sees UTF-16 units, so both halves of a surrogate pair pass through the default case
    // in turn and toUtf8 joins them again.
    for (const QChar c : source) {
        switch (c.unicode()) {
        case '"':
            escaped += QLatin1String("&quot;");
            break;
        case '&':
            escaped += QLatin1String("&amp;");
            break;
        case '\'':
            escaped += QLatin1String("&apos;");
            break;
        case '<':
            escaped += QLatin1String("&lt;");
            break;
        case '>':
            escaped += QLatin1String("&gt;");
            break;
        case '\t':
            escaped += QLatin1String("&#9;");
            break;
        case '\r':
            escaped += QLatin1String("&#13;");
            break;
        default:
            // A raw line feed is dropped here too, as it is below 0x20; texts stored through Set
            // carry the break mark instead.
            if (c.unicode() >= 0x20 && c.unicode() != 0xFFFE && c.unicode() != 0xFFFF)
                escaped += c;
        }
    }
    return escaped.toUtf8();
}

} // namespace

// The pointer leads into the vector and is good only until the list next changes, so callers hold
// the lock and copy what they need.
const tcSigUserInfoEntry* tcSigUserInfo::tcInfoList::Find(uint32_t id) const
{
    const auto found = index.find(id);
    return found == index.end() ? nullptr : &entries[found->second];
}

bool tcSigUserInfo::tcInfoList::Set(uint32_t id, const tcString& text)
{
    const auto found = index.find(id);
    if (found == index.end()) {
        // The size before the push is the new entry's position. Entries are not removed one by
        // one, so the positions in the index stay right until both containers are replaced
        // together.
        index.emplace(id, entries.size());
        entries.push_back({id, text});
        return true;
    }
    tcString& stored = entries[found->second].text;
    // Reporting no change for an equal text keeps an unchanged edit from marking the data for
    // saving.
    if (stored == text)
        return false;
    stored = text;
    return true;
}

tcSigUserInfo::tcSigUserInfo(std::function<QString()> userInfoFolder)
    : m_userInfoFolder(std::move(userInfoFolder))
{
    Clear();
}

tcSigUserInfo::~tcSigUserInfo()
{
    Clear();
}

// The result is copied out before the lock is released, so the caller holds no reference into the
// list.
tcString tcSigUserInfo::Get(const tcInfoList& list, uint32_t id) const
{
    tcScopedLock lock(m_lock);
    const tcSigUserInfoEntry* entry = list.Find(id);
    return entry != nullptr ? entry->text : tcString();
}

// Shared by both directions. The text is converted before the lock is taken, so "a\nb" is compared
// and stored with the break mark already in it; comparing the raw text would report a change each
// time.
void tcSigUserInfo::Set(tcInfoList& list, uint32_t id, const char* text)
{
    tcString stored(text);
    stored.Replace("\n", "<br>");
    tcScopedLock lock(m_lock);
    if (list.Set(id, stored))
        MarkChanged();
}

std::vector<tcSigUserInfoEntry> tcSigUserInfo::Entries(const tcInfoList& list) const
{
    tcScopedLock lock(m_lock);
    return list.entries;
}

tcString tcSigUserInfo::GetDstInfo(uint32_t id) const
{
    return Get(m_dst, id);
}

tcString tcSigUserInfo::GetSrcInfo(uint32_t id) const
{
    return Get(m_src, id);
}

void tcSigUserInfo::SetDstInfo(uint32_t id, const char* text)
{
    Set(m_dst, id, text);
}

void tcSigUserInfo::SetSrcInfo(uint32_t id, const char* text)
{
    Set(m_src, id, text);
}

QString tcSigUserInfo::GetDstText(uint32_t id) const
{
    return GetDstInfo(id).toQString().replace(kBreak, QStringLiteral("\n"));
}

QString tcSigUserInfo::GetSrcText(uint32_t id) const
{
    return GetSrcInfo(id).toQString().replace(kBreak, QStringLiteral("\n"));
}

void tcSigUserInfo::SetDstText(uint32_t id, const QString& text)
{
    // The temporary UTF-8 array lives until the end of the full expression, so the pointer is
    // valid throughout the call.
    SetDstInfo(id, text.toUtf8().constData());
}

void tcSigUserInfo::SetSrcText(uint32_t id, const QString& text)
{
    SetSrcInfo(id, text.toUtf8().constData());
}

std::vector<tcSigUserInfoEntry> tcSigUserInfo::DstEntries() const
{
    return Entries(m_dst);
}

std::vector<tcSigUserInfoEntry> tcSigUserInfo::SrcEntries() const
{
    return Entries(m_src);
}

// Empties both lists under one lock, so no reader sees one cleared and the other not. It does not
// mark a change.
void tcSigUserInfo::Clear()
{
    tcScopedLock lock(m_lock);
    m_dst = {};
    m_src = {};
}

int tcSigUserInfo::Load()
{
    // Naming comes first because it also resets the read position and leaves memory mode, so the
    // base reads the file from its start.
    SetDefaultFileName();
    return tcXmlData::Load();
}

void tcSigUserInfo::SetDefaultFileName()
{
    const QDir folder(m_userInfoFolder ? m_userInfoFolder() : QString());
    SetFileName(QDir::cleanPath(folder.absoluteFilePath(QLatin1String(kFileName)))
                    .toLocal8Bit()
                    .constData());
}

int tcSigUserInfo::SaveDocument()
{
    // Memory mode has to be tested before the file is named, because SetFileName switches that
    // mode off and the document would then be written to disk.
    if (IsMemoryMode() || LoadFailed())
        return 0;
    SetDefaultFileName();
    return WriteDocument(BuildDocument());
}

// Writes destinations, then sources, each in insertion order. One lock spans both loops, so the
// document shows a single state of the two lists.
QByteArray tcSigUserInfo::BuildDocument() const
{
    QByteArray document(kDeclaration);
    document += "<tlnx_sig_userinfo>\n";
    tcScopedLock lock(m_lock);
    for (const auto& [list, element] : {std::pair(&m_dst, "dst"), std::pair(&m_src, "src")}) {
        for (const tcSigUserInfoEntry& entry : list->entries) {
            const QByteArray info = AttrText(entry.text);
            // Tested after escaping, so a text made up only of characters that AttrText drops is
            // left out like an empty one.
            if (info.isEmpty())
                continue;
            document += "  <";
            document += element;
            document += " id=\"";
            document += SigIdToDotted(entry.id).c_str();
            document += "\" info=\"";
            document += info;
            document += "\"/>\n";
        }
    }
    document += "</tlnx_sig_userinfo>\n";
    return document;
}

void tcSigUserInfo::OnLoaded()
{
    // The commit handlers store through the public setters, which mark changes; without this reset
    // a plain load would look like an operator's edit.
    m_dirty = false;
}

// State 0 leads to the root element, the root state to its children, and the two child states only
// name a commit handler. The tables are static because the returned pointer is used after this
// call; null names and the state -1 end them.
const tcXmlLevelRule* tcSigUserInfo::GetElementTable() const
{
    static const tcXmlAttrRule kNoAttributes[] = {{nullptr, 0, nullptr}};
    static const tcXmlAttrRule kInfoAttributes[] = {
        {"id", 0, XmlValue(&tcSigUserInfo::OnUserInfoAttr)},
        {"info", 1, XmlValue(&tcSigUserInfo::OnUserInfoAttr)},
        {nullptr, 0, nullptr}};
    static const tcXmlElementRule kDocument[] = {
        {"tlnx_sig_userinfo", kNoAttributes, XmlStart(&tcSigUserInfo::OnRootElement)},
        {nullptr, nullptr, nullptr}};
    static const tcXmlElementRule kRootChildren[] = {
        {"dst", kInfoAttributes, XmlStart(&tcSigUserInfo::OnDstElement)},
        {"src", kInfoAttributes, XmlStart(&tcSigUserInfo::OnSrcElement)},
        {nullptr, nullptr, nullptr}};
    static const tcXmlLevelRule kTable[] = {{0, kDocument, nullptr},
                                            {kRootState, kRootChildren, nullptr},
                                            {kDstState, nullptr, XmlEnd(&tcSigUserInfo::CommitDst)},
                                            {kSrcState, nullptr, XmlEnd(&tcSigUserInfo::CommitSrc)},
                                            {-1, nullptr, nullptr}};
    return kTable;
}

void tcSigUserInfo::OnRootElement(const char* /*name*/, const char** /*attributes*/)
{
    SetLevelState(kRootState);
}

// Clearing the pending fields before the attributes are handled keeps an element without an id or
// text from inheriting those of the one before.
void tcSigUserInfo::OnDstElement(const char* /*name*/, const char** /*attributes*/)
{
    m_pendingId = kNoId;
    m_pendingInfo = "";
    SetLevelState(kDstState);
}

void tcSigUserInfo::OnSrcElement(const char* /*name*/, const char** /*attributes*/)
{
    m_pendingId = kNoId;
    m_pendingInfo = "";
    SetLevelState(kSrcState);
}

// The tag comes from the attribute table: 0 is the id, 1 the text.
void tcSigUserInfo::OnUserInfoAttr(const char* value, int tag)
{
    if (tag == 0)
        m_pendingId = ParseSigIdText(value);
    else
        m_pendingInfo = value;
}

void tcSigUserInfo::CommitDst()
{
    // Both parts are needed. When an id occurs twice, the later text replaces the earlier one but
    // keeps its place in the list.
    if (m_pendingId != kNoId && m_pendingInfo.Length() > 0)
        SetDstInfo(m_pendingId, m_pendingInfo.c_str());
    m_pendingId = kNoId;
    m_pendingInfo = "";
}

void tcSigUserInfo::CommitSrc()
{
    // Same rule as for destinations, but into the source list; one id may therefore hold a
    // separate text in each direction.
    if (m_pendingId != kNoId && m_pendingInfo.Length() > 0)
        SetSrcInfo(m_pendingId, m_pendingInfo.c_str());
    m_pendingId = kNoId;
    m_pendingInfo = "";
}
