// Arbitrary meter datagrams through the meter store's parse, the way the meter receiver hands
// them on, from a buffer of exactly their size. The store takes the datagram's own system id, so
// that every input reaches the record walk; what it stored is then copied out, checked and read
// as the subscriptions read it.
#include "fuzz/QuietLog.h"
#include "gui/meters/tcMeterMgr.h"

#include <QtGlobal>

#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QuietLog();
    if (size > 65535)
        return 0;
    const uint16_t systemId = size >= 20 ? uint16_t(data[18] << 8 | data[19]) : 0;
    const int unitId = size >= 20 ? (data[16] << 8 | data[17]) : 0;

    // A copy of exactly the datagram's size, so that any read past it is caught.
    const std::unique_ptr<uint8_t[]> datagram(new uint8_t[size == 0 ? 1 : size]);
    if (size > 0)
        std::memcpy(datagram.get(), data, size);

    tcMeterMgr mgr(systemId);
    mgr.ProcessMeterPacket(datagram.get(), int(size));
    // The same datagram twice leaves the store as once, and marks no further AES change.
    const QList<int> pending = mgr.PendingAesUnits();
    mgr.ProcessMeterPacket(datagram.get(), int(size));
    if (mgr.PendingAesUnits() != pending || mgr.UnitCount() > 1)
        std::abort();

    tcTrellMeterRec rec;
    if (mgr.GetSquareMeters(unitId, rec) == 0) {
        if (rec.clockText.back() != 0 || rec.channelBlocks.size() > 10)
            std::abort();
        // Every kind read with level indices taken from the datagram's last bytes, wide of the
        // blocks as well as inside them.
        static const uint8_t kKinds[] = {3, 4, 5, 6, 10, 14, 16, 17, 20};
        for (const uint8_t kind : kKinds) {
            tcMeterChannel channel;
            channel.kind = kind;
            channel.pos = uint8_t(data[size - 1] & 3);
            for (size_t j = 0; j < channel.levelIndex.size(); ++j)
                channel.levelIndex[j] = int(data[size - 1 - j % 8]) * 5 - 100;
            tcMeterLevels levels;
            static_cast<void>(tcMeterMgr::FillLevels(channel, rec, levels));
        }
    } else if (mgr.UnitCount() != 0) {
        std::abort();
    }
    static_cast<void>(mgr.GetSquareDateTime(unitId));
    return 0;
}
