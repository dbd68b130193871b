#pragma once

#include "common/core/tcString.h"
#include "common/os/tcMutex.h"
#include "gui/signals/tcXmlData.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

// One operator's text of a signal, in its stored form (line feeds as "<br>").
struct tcSigUserInfoEntry
{
    uint32_t id = 0;
    tcString text;
};

// The operators' texts of the source and destination signals, keyed by signal id, kept in
// "user_sig_info.xml" in the user information folder. Created, named and loaded once by the
// application; saved by the main window's timer when changed and at program end.
//
// The lists are guarded by one lock, taken by every operation on them. Texts are stored as UTF-8
// and written so that they read back unchanged.
class tcSigUserInfo : public tcXmlData
{
public:
    static constexpr const char* kFileName = "user_sig_info.xml";

    // `userInfoFolder` names the folder each time the file is named, since the data folder may
    // change while the program runs; without it the file is named in the current folder.
    explicit tcSigUserInfo(std::function<QString()> userInfoFolder = {});
    ~tcSigUserInfo() override;

    // The stored text of the signal, or the empty text.
    [[nodiscard]] tcString GetDstInfo(uint32_t id) const;
    [[nodiscard]] tcString GetSrcInfo(uint32_t id) const;
    // Stores `text` (UTF-8) with its line feeds as "<br>"; marks a change unless the same text was
    // stored. An empty text is kept in memory but not written.
    void SetDstInfo(uint32_t id, const char* text);
    void SetSrcInfo(uint32_t id, const char* text);

    // The text as the operator typed it, line feeds included.
    [[nodiscard]] QString GetDstText(uint32_t id) const;
    [[nodiscard]] QString GetSrcText(uint32_t id) const;
    void SetDstText(uint32_t id, const QString& text);
    void SetSrcText(uint32_t id, const QString& text);

    // Copies of the lists in the order their ids were first set.
    [[nodiscard]] std::vector<tcSigUserInfoEntry> DstEntries() const;
    [[nodiscard]] std::vector<tcSigUserInfoEntry> SrcEntries() const;

    void Clear() override;
    [[nodiscard]] int Load() override;
    void SetDefaultFileName();
    // Rewrites the whole file at program end; 0, or -1 when it cannot be written. Leaves a file
    // that failed to load alone while nothing has changed, and writes nothing in memory mode.
    [[nodiscard]] int SaveDocument();
    [[nodiscard]] QByteArray BuildDocument() const override;

protected:
    void OnLoaded() override;
    const tcXmlLevelRule* GetElementTable() const override;

private:
    // Entries in insertion order with an index by id, so 20,000 of them load at once.
    struct tcInfoList
    {
        std::vector<tcSigUserInfoEntry> entries;
        std::unordered_map<uint32_t, size_t> index;

        const tcSigUserInfoEntry* Find(uint32_t id) const;
        // True when the list changed.
        bool Set(uint32_t id, const tcString& text);
    };

    tcString Get(const tcInfoList& list, uint32_t id) const;
    void Set(tcInfoList& list, uint32_t id, const char* text);
    std::vector<tcSigUserInfoEntry> Entries(const tcInfoList& list) const;

    void OnRootElement(const char* name, const char** attributes);
    void OnDstElement(const char* name, const char** attributes);
    void OnSrcElement(const char* name, const char** attributes);
    void OnUserInfoAttr(const char* value, int tag);
    void CommitDst();
    void CommitSrc();

    std::function<QString()> m_userInfoFolder;
    mutable tcMutex m_lock;
    tcInfoList m_dst;
    tcInfoList m_src;
    uint32_t m_pendingId = 0xffff;
    tcString m_pendingInfo;
};
