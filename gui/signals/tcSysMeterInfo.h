#pragma once

#include "common/core/SignalId.h"
#include "common/os/tcMutex.h"
#include "gui/signals/tcXmlData.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>

// The signal shown in one meter slot.
struct tcSysMeter
{
    int direction = 0; // tcSysMeterInfo::kSource or kDestination
    uint32_t sigId = kNoSignal;

    bool operator==(const tcSysMeter& other) const
    {
        return direction == other.direction && sigId == other.sigId;
    }
    bool operator!=(const tcSysMeter& other) const { return !(*this == other); }
};

// The meter layout of the system meters page: which signal each of its slots shows, kept in
// "sys_meter_info.xml" in the system meter folder. The page owns one, loads it when it is built
// and saves it when it goes, at program end.
//
// Positions 0..kMeterCount-1 are the page's slots. A file may hold others: they are kept and
// written back, but no slot shows them.
//
// A file that exists but cannot be read keeps a ".bad" copy (the XML base does that) and is left
// as it is by Save until the operator changes the layout; a missing file is written new.
//
// The map is guarded by one lock, taken by every operation on it; callers work on copies.
class tcSysMeterInfo : public tcXmlData
{
public:
    static constexpr const char* kFileName = "sys_meter_info.xml";
    static constexpr int kMeterCount = 64;
    static constexpr int kSource = 1;
    static constexpr int kDestination = 0;

    // Position → signal, iterated in ascending position.
    using tcMeterMap = std::map<int, tcSysMeter>;

    // `meterInfoFolder` names the folder each time the file is named, since the data folder may
    // change while the program runs; without it the file is named in the current folder.
    explicit tcSysMeterInfo(std::function<QString()> meterInfoFolder = {});
    ~tcSysMeterInfo() override;

    // Names the file: the absolute path of kFileName in the meter folder.
    void SetFilePath();
    // Names the file, then reads it (or its ".3" copy when it cannot be read) into the map.
    // 0, or -1 when neither could be read; what was read of a broken file stays in the map.
    [[nodiscard]] int Load() override;
    // Names the file and replaces it with the layout; 0, or -1 (with a warning) when it cannot
    // be written. A file that failed to load is left untouched, returning 0, while the operator
    // has not changed the layout since.
    [[nodiscard]] int Save();

    // The operator's change: kNoSignal empties the position, any other id puts the signal there,
    // replacing what was there.
    void SetMeter(int direction, int position, uint32_t sigId);
    // Drops the first entry, in ascending position, showing this signal; whether there was one.
    // Pruning a signal that no longer exists is no operator's change: a file that failed to load
    // stays untouched.
    bool RemoveSig(int direction, uint32_t sigId);
    // The ids of the entries with this direction, in ascending position.
    [[nodiscard]] QList<uint32_t> SigsOfDir(int direction) const;
    [[nodiscard]] tcMeterMap GetMeters() const;

    // Empties the map; no change of the operator's.
    void Clear() override;
    [[nodiscard]] QByteArray BuildDocument() const override;

protected:
    void OnLoaded() override;
    const tcXmlLevelRule* GetElementTable() const override;

private:
    void OnRootElement(const char* name, const char** attributes);
    void OnMeterElement(const char* name, const char** attributes);
    void OnMeterAttr(const char* value, int tag);
    void CommitMeter();

    std::function<QString()> m_meterInfoFolder;
    mutable tcMutex m_lock;
    tcMeterMap m_meters;
    // The meter element being read; a position of -1 or an unusable attribute adds nothing.
    int m_pendingPosition = -1;
    int m_pendingDirection = kDestination;
    uint32_t m_pendingSig = kNoSignal;
    bool m_pendingUsable = true;
};
