/*
 * Reads small XML files with expat, steered by a table of level rules, and writes them whole into
 * one of up to four slots. Load calls Parse, which resets depth and level states and lets
 * ParseStream feed chunks to expat; expat calls back into OnStartElement and OnEndElement, which
 * look up the table and run the file class's handlers. The state in m_levelState at m_depth ties
 * an element to its children and its end handler. Saving picks a slot, writes it, moves
 * m_backupIndex and then prunes an old slot.
 */
#include "gui/signals/tcXmlDatabase.h"

#include "gui/appbase/LogCategories.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <expat.h>

#include <algorithm>
#include <cstring>

namespace {

QString PathText(const std::string& path)
{
    return QString::fromStdString(path);
}

} // namespace

// Where the bytes of a parse come from: the file, or the buffer in memory mode.
class tcXmlDatabase::tcReader
{
public:
    tcReader(tcXmlDatabase& owner, const std::string& path) : m_owner(owner)
    {
        if (!m_owner.m_memoryMode)
            m_file.setFileName(PathText(path));
    }

    bool Open()
    {
        if (m_owner.m_memoryMode)
            return true;
        if (m_file.open(QIODevice::ReadOnly))
            return true;
        qCDebug(lcApp, "Error: %s reading: %s", qPrintable(m_file.errorString()),
                qPrintable(m_file.fileName()));
        return false;
    }

    // Bytes read, or -1 on a read error.
    int Read(char* buffer, int length)
    {
        if (!m_owner.m_memoryMode)
            return static_cast<int>(m_file.read(buffer, length));
        // The min keeps the unsigned subtraction from wrapping when the position is past the end:
        // size 5 and position 8 give 5 - 5 = 0. With 25000 bytes and position 20000, 5000 are left
        // and a read of 10000 returns 5000.
        const size_t left =
            m_owner.m_buffer.size() - std::min(m_owner.m_readPosition, m_owner.m_buffer.size());
        const size_t count = std::min(left, static_cast<size_t>(length));
        if (count > 0)
            std::memcpy(buffer, m_owner.m_buffer.data() + m_owner.m_readPosition, count);
        m_owner.m_readPosition += count;
        return static_cast<int>(count);
    }

    bool AtEnd() const
    {
        return m_owner.m_memoryMode ? m_owner.m_readPosition >= m_owner.m_buffer.size()
                                    : m_file.atEnd();
    }

private:
    tcXmlDatabase& m_owner;
    QFile m_file;
};

tcXmlDatabase::tcXmlDatabase()
{
    // Level 0 stands for the document itself: its state 0 selects the table row that lists the
    // permitted root elements, while -1 marks a level without a rule.
    m_levelState.fill(-1);
    m_levelState[0] = 0;
}

tcXmlDatabase::~tcXmlDatabase() = default;

tcXmlFileSets tcXmlDatabase::GetFileSets() const
{
    tcXmlFileSets sets;
    const std::string current = MakeSlotName(m_fileName, m_backupIndex);
    // Steps back around the ring of four: at index 1, offset -2 gives -1 and so slot 3, offset -3
    // gives slot 2. Slot 0, the one before the current, is then in neither list.
    const auto slot = [this](int offset) {
        const int index = m_backupIndex + offset;
        return MakeSlotName(m_fileName, index < 0 ? index + kSlotCount : index);
    };
    if (QFileInfo::exists(PathText(current))) {
        sets.current.push_back(current);
        if (m_keepBackups) {
            sets.others.push_back(slot(-2));
            sets.others.push_back(slot(-3));
        }
    } else if (m_keepBackups) {
        for (int i = 0; i < kSlotCount; ++i)
            sets.others.push_back(MakeSlotName(m_fileName, i));
    } else {
        sets.others.push_back(current);
    }
    return sets;
}

int tcXmlDatabase::Load()
{
    const std::string current = GetCurrentSlotName(false);
    int result = Parse(current);
    // In memory mode the buffer is the only source: there is no slot before it.
    if (result == -1 && m_memoryMode) {
        Reset();
        m_dirty = false;
        return -1;
    }
    if (result == -1) {
        const bool fileThere = QFileInfo::exists(PathText(current));
        if (fileThere)
            KeepBadFile(current);
        // The handlers may already have stored part of the broken file, so that has to go before
        // the previous slot is read.
        Reset();
        result = Parse(GetCurrentSlotName(true));
        if (result == -1) {
            Reset();
            // What was read of a broken file is no change of the operator's: saving it would
            // replace the file with part of it.
            m_dirty = false;
            m_loadFailed = fileThere;
            return -1;
        }
    }
    OnLoaded();
    m_loadFailed = false;
    return result;
}

int tcXmlDatabase::Reload()
{
    qCDebug(lcApp, "Reinit and read entered...");
    Reset();
    return Load();
}

bool tcXmlDatabase::FlushIfDirty()
{
    if (!m_dirty)
        return false;
    if (Save() == 0)
        m_dirty = false;
    // True tells that there was something to save, also when the save failed; m_dirty then stays
    // set and the next call tries again.
    return true;
}

int tcXmlDatabase::Save()
{
    const auto [name, index] = NextSlotName();
    const int result = SaveTo(name);
    m_backupIndex = index;
    PruneStale();
    return result;
}

int tcXmlDatabase::SaveRaw(const void* data, int length)
{
    const auto [name, index] = NextSlotName();
    const int result = WriteBlock(name, data, length);
    m_backupIndex = index;
    PruneStale();
    return result;
}

int tcXmlDatabase::WriteString(const std::string& name, const std::string& content)
{
    return WriteBlock(name, content.data(), static_cast<int>(content.size()));
}

int tcXmlDatabase::WriteBlock(const std::string& name, const void* data, int length)
{
    if (m_memoryMode)
        return 0;
    // QByteArray takes a negative size as a request to measure a zero-terminated string, so a
    // negative length is turned into an empty write.
    return WriteFileAtomically(name,
                               QByteArray(static_cast<const char*>(data), std::max(0, length)));
}

std::string tcXmlDatabase::MakeSlotName(const std::string& name, int index)
{
    if (index == 0)
        return name;
    if (index >= 1 && index < kSlotCount)
        return name + "." + std::to_string(index);
    return {};
}

std::string tcXmlDatabase::GetCurrentSlotName(bool previous) const
{
    int index = GetBackupIndex();
    if (index == -1)
        return m_fileName;
    if (previous)
        index = index == 0 ? kSlotCount - 1 : index - 1;
    return MakeSlotName(m_fileName, index);
}

std::pair<std::string, int> tcXmlDatabase::NextSlotName() const
{
    if (!m_keepBackups || m_backupIndex == -1)
        return {m_fileName, 0};
    const int next = m_backupIndex >= kSlotCount - 1 ? 0 : m_backupIndex + 1;
    return {MakeSlotName(m_fileName, next), next};
}

void tcXmlDatabase::PruneStale()
{
    if (!m_keepBackups)
        return;
    // Removes the slot two behind the current one, so the current and the previous can remain: at
    // index 2 slot 0 goes, at index 1 the result -1 wraps to slot 3.
    int stale = m_backupIndex - 2;
    if (stale < 0)
        stale += kSlotCount;
    const std::string name = MakeSlotName(m_fileName, stale);
    if (!QFileInfo::exists(PathText(name)))
        qCDebug(lcApp, "File %s attempting to delete doesn't exist!", name.c_str());
    QFile::remove(PathText(name));
}

void tcXmlDatabase::MarkChanged()
{
    m_dirty = true;
    m_loadFailed = false;
}

int tcXmlDatabase::WriteFileAtomically(const std::string& path, const QByteArray& bytes)
{
    QSaveFile file(PathText(path));
    if (!file.open(QIODevice::WriteOnly)) {
        qCWarning(lcApp, "Error: %s writing: %s", qPrintable(file.errorString()), path.c_str());
        return -1;
    }
    // QSaveFile writes to a temporary file and puts it in place on commit. A short write skips the
    // commit through the short circuit, so the existing file stays as it was.
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        qCWarning(lcApp, "Error: %s writing: %s", qPrintable(file.errorString()), path.c_str());
        return -1;
    }
    return 0;
}

void tcXmlDatabase::KeepBadFile(const std::string& path) const
{
    const QString bad = PathText(path) + QStringLiteral(".bad");
    // QFile::copy does not overwrite, so an older bad copy must go first; only the latest is kept.
    QFile::remove(bad);
    if (QFile::copy(PathText(path), bad))
        qCWarning(lcApp, "The unreadable file %s is kept as %s", path.c_str(), qPrintable(bad));
    else
        qCWarning(lcApp, "The unreadable file %s could not be kept as %s", path.c_str(),
                  qPrintable(bad));
}

int tcXmlDatabase::Parse(const std::string& path)
{
    XML_Parser parser = XML_ParserCreate(nullptr);
    if (parser == nullptr) {
        qCWarning(lcApp, "Couldn't allocate memory for %s XML parser", path.c_str());
        return -1;
    }
    XML_SetUserData(parser, this);
    XML_SetElementHandler(parser, &tcXmlDatabase::StartElement, &tcXmlDatabase::EndElement);
    // No external entity handler: an entity that names another file is skipped, never read.
    XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);
    m_depth = 0;
    m_levelState.fill(-1);
    m_levelState[0] = 0;
    const int result = ParseStream(parser, path);
    XML_ParserFree(parser);
    return result == 0 ? 0 : -1;
}

int tcXmlDatabase::ParseStream(void* handle, const std::string& path)
{
    auto parser = static_cast<XML_Parser>(handle);
    const char* shown = path.c_str();
    tcReader reader(*this, path);
    if (!reader.Open()) {
        qCDebug(lcApp, "Failed to open file: %s", shown);
        qCDebug(lcApp, "Leaving file: %s - %s", shown, "FAILURE");
        return -1;
    }
    const auto fail = [&](const char* what) {
        qCWarning(lcApp, "%s", what);
        qCDebug(lcApp, "Leaving file: %s - %s", shown, "FAILURE");
        return -1;
    };
    for (;;) {
        void* buffer = XML_GetBuffer(parser, kChunkSize);
        if (buffer == nullptr) {
            return fail(qPrintable(
                QStringLiteral("XML memory allocation error at line %1:%2 of the xml file: %3")
                    .arg(XML_GetCurrentLineNumber(parser))
                    .arg(QString::fromUtf8(XML_ErrorString(XML_GetErrorCode(parser))),
                         QString::fromUtf8(shown))));
        }
        // Reads straight into expat's own buffer: 25000 bytes arrive as 10000, 10000 and 5000. The
        // last chunk is passed with atEnd true, which lets expat report a document that is cut
        // short or empty.
        const int count = reader.Read(static_cast<char*>(buffer), kChunkSize);
        if (count < 0)
            return fail(qPrintable(QStringLiteral("XML file read error: %1").arg(shown)));
        const bool atEnd = reader.AtEnd();
        if (XML_ParseBuffer(parser, count, atEnd) == XML_STATUS_ERROR) {
            return fail(
                qPrintable(QStringLiteral("Parse error at line %1:%2 of the xml file: %3")
                               .arg(XML_GetCurrentLineNumber(parser))
                               .arg(QString::fromUtf8(XML_ErrorString(XML_GetErrorCode(parser))),
                                    QString::fromUtf8(shown))));
        }
        if (m_depth >= kMaxDepth) {
            return fail(qPrintable(
                QStringLiteral("XML nesting exceeded max depth at line %1 of the xml file: %2")
                    .arg(XML_GetCurrentLineNumber(parser))
                    .arg(shown)));
        }
        if (atEnd)
            return 0;
    }
}

// The loop ends at the row with state -1 before comparing it, so looking up -1 gives null.
// OnEndElement relies on this for elements that were ignored.
const tcXmlLevelRule* tcXmlDatabase::FindLevelRule(int state) const
{
    for (const tcXmlLevelRule* rule = GetElementTable(); rule != nullptr && rule->state != -1;
         ++rule) {
        if (rule->state == state)
            return rule;
    }
    return nullptr;
}

void tcXmlDatabase::OnStartElement(const char* name, const char** attributes)
{
    // Depth is counted even for ignored elements so that it stays in step with OnEndElement.
    // Levels from kMaxDepth on have no entry in m_levelState and must not index it.
    ++m_depth;
    if (m_depth >= kMaxDepth)
        return;
    const auto level = static_cast<size_t>(m_depth);
    const int parentState = m_levelState[level - 1];
    const tcXmlLevelRule* rule = parentState == -1 ? nullptr : FindLevelRule(parentState);
    // Stays -1 for an element the table does not list, and since a parent's -1 yields no rule,
    // everything inside it is ignored too.
    m_levelState[level] = -1;
    if (rule == nullptr || rule->children == nullptr)
        return;
    const tcXmlElementRule* element = rule->children;
    while (element->name != nullptr && std::strcmp(element->name, name) != 0)
        ++element;
    if (element->name == nullptr)
        return;
    // State 1 is the default, set before the call because the start handler may replace it with
    // SetLevelState. A handler that sets -1 stops the attributes and leaves the element without
    // children or end handler.
    m_levelState[level] = 1;
    (this->*element->start)(name, attributes);
    // Attributes reach the handlers in the order of the rule list, not of the file. Expat's array
    // alternates names and values and ends with null, so each step is two entries.
    for (const tcXmlAttrRule* attr = element->attributes;
         attr->name != nullptr && m_levelState[level] != -1; ++attr) {
        for (const char** pair = attributes; pair[0] != nullptr; pair += 2) {
            if (std::strcmp(pair[0], attr->name) == 0)
                (this->*attr->handler)(pair[1], attr->tag);
        }
    }
}

void tcXmlDatabase::OnEndElement()
{
    if (m_depth >= 1 && m_depth < kMaxDepth) {
        const auto level = static_cast<size_t>(m_depth);
        const tcXmlLevelRule* rule = FindLevelRule(m_levelState[level]);
        // Runs while m_depth still names the closing level, so the end handler sees the element's
        // own state; only then is the level cleared and left.
        if (rule != nullptr && rule->end != nullptr)
            (this->*rule->end)();
        m_levelState[level] = -1;
    }
    --m_depth;
}

void tcXmlDatabase::StartElement(void* userData, const char* name, const char** attributes)
{
    static_cast<tcXmlDatabase*>(userData)->OnStartElement(name, attributes);
}

void tcXmlDatabase::EndElement(void* userData, const char* /*name*/)
{
    static_cast<tcXmlDatabase*>(userData)->OnEndElement();
}
