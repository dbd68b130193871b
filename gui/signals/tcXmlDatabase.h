#pragma once

#include <QByteArray>

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class tcXmlDatabase;

// The rules a file class hands the reader. Handlers are members of the file class, cast to the
// base with the XmlStart/XmlValue/XmlEnd helpers below.
using tcXmlStartHandler = void (tcXmlDatabase::*)(const char* name, const char** attributes);
using tcXmlValueHandler = void (tcXmlDatabase::*)(const char* value, int tag);
using tcXmlEndHandler = void (tcXmlDatabase::*)();

// An attribute the reader passes to `handler` with `tag`. A list ends with a null name.
struct tcXmlAttrRule
{
    const char* name;
    int tag;
    tcXmlValueHandler handler;
};

// An element allowed at a level; its attribute list may be empty but not null. A list ends with a
// null name.
struct tcXmlElementRule
{
    const char* name;
    const tcXmlAttrRule* attributes;
    tcXmlStartHandler start;
};

// What may stand inside an element whose level state is `state` (null children: nothing), and what
// runs when such an element closes. A table ends with the state -1.
struct tcXmlLevelRule
{
    int state;
    const tcXmlElementRule* children;
    tcXmlEndHandler end;
};

template <class T>
constexpr tcXmlStartHandler XmlStart(void (T::*handler)(const char*, const char**))
{
    return static_cast<tcXmlStartHandler>(handler);
}

template <class T>
constexpr tcXmlValueHandler XmlValue(void (T::*handler)(const char*, int))
{
    return static_cast<tcXmlValueHandler>(handler);
}

template <class T>
constexpr tcXmlEndHandler XmlEnd(void (T::*handler)())
{
    return static_cast<tcXmlEndHandler>(handler);
}

// The current files of a slot scheme and the other slot names.
struct tcXmlFileSets
{
    std::vector<std::string> current;
    std::vector<std::string> others;
};

// The base of the program's small XML settings files: a streaming expat read driven by the file
// class's table of level rules, the write of the file class's document, a read from memory in
// place of the file, and a scheme of four backup slots (off in every file class of the program).
//
// The reader resolves no external entity and parses no parameter entity, so a file can make it
// read nothing but itself. A file that fails to read is never replaced by what was read of it: it
// is kept as "<name>.bad", and saves are refused until the file class reports a change. Writes
// replace the file whole or leave it as it was.
//
// Not thread-safe; file classes guard their own data.
class tcXmlDatabase
{
public:
    static constexpr int kMaxDepth = 10;
    static constexpr int kChunkSize = 10000;
    static constexpr int kSlotCount = 4;

    tcXmlDatabase();
    virtual ~tcXmlDatabase();
    tcXmlDatabase(const tcXmlDatabase&) = delete;
    tcXmlDatabase& operator=(const tcXmlDatabase&) = delete;

    virtual int GetBackupIndex() const { return m_backupIndex; }
    virtual std::string GetFileName() const { return m_fileName; }
    virtual tcXmlFileSets GetFileSets() const;

    // Reads the current slot, else the slot before it. 0, or -1 when both fail.
    [[nodiscard]] virtual int Load();
    [[nodiscard]] virtual int Reload();
    // Saves when there are unsaved changes, which stay marked until a save succeeds. Whether there
    // were any.
    virtual bool FlushIfDirty();
    // Writes the next slot; 0, or -1 when the file could not be written.
    [[nodiscard]] int Save();
    [[nodiscard]] virtual int SaveRaw(const void* data, int length);
    [[nodiscard]] virtual int WriteString(const std::string& name, const std::string& content);
    // Replaces the file `name` with the bytes; 0, or -1 when it could not be written. Memory mode
    // writes nothing and returns 0.
    [[nodiscard]] virtual int WriteBlock(const std::string& name, const void* data, int length);

    bool IsDirty() const { return m_dirty; }
    bool IsMemoryMode() const { return m_memoryMode; }
    // The last load failed on a file that exists, and nothing has changed since.
    bool LoadFailed() const { return m_loadFailed; }

    // The file name for slot 0, "<name>.<index>" for 1 to 3, "" for any other index.
    [[nodiscard]] static std::string MakeSlotName(const std::string& name, int index);
    [[nodiscard]] std::string GetCurrentSlotName(bool previous) const;
    [[nodiscard]] std::pair<std::string, int> NextSlotName() const;
    void PruneStale();

protected:
    [[nodiscard]] virtual int SaveTo(const std::string& slotName) = 0;
    virtual void Reset() = 0;
    virtual void OnLoaded() {}
    virtual const tcXmlLevelRule* GetElementTable() const = 0;
    // Reads `path` (or the buffer in memory mode) through the element table; 0 or -1.
    [[nodiscard]] virtual int Parse(const std::string& path);

    // For the file class's setters: an operator's change, which also allows saving over a file
    // that failed to load.
    void MarkChanged();
    // For start handlers: the state of the element being opened.
    void SetLevelState(int state) { m_levelState[static_cast<size_t>(m_depth)] = state; }
    // Replaces the file `path` with `bytes` at once; 0, or -1 with a warning.
    [[nodiscard]] static int WriteFileAtomically(const std::string& path, const QByteArray& bytes);

    bool m_dirty = false;
    int m_backupIndex = 0;
    bool m_keepBackups = false;
    bool m_memoryMode = true;
    std::vector<char> m_buffer;
    size_t m_readPosition = 0;
    std::string m_fileName;

private:
    class tcReader;

    [[nodiscard]] int ParseStream(void* parser, const std::string& path);
    void OnStartElement(const char* name, const char** attributes);
    void OnEndElement();
    const tcXmlLevelRule* FindLevelRule(int state) const;
    // Copies a file that failed to read to "<path>.bad", so that no later save loses it.
    void KeepBadFile(const std::string& path) const;

    static void StartElement(void* userData, const char* name, const char** attributes);
    static void EndElement(void* userData, const char* name);

    int m_depth = 0;
    std::array<int, kMaxDepth> m_levelState{};
    bool m_loadFailed = false;
};
