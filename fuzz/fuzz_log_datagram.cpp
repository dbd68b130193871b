// Arbitrary datagrams through the handlers of both log receivers, the way their receive threads
// hand them on, with real file managers writing to a temporary folder. The receivers listen on
// ports of the system's choosing, so nothing from outside reaches them; the system receiver
// relays each input to a loopback port where nobody listens.
#include "logger/tcCommLogger.h"
#include "logger/tcLogFileManager.h"

#include <QTemporaryDir>

namespace {

constexpr uint32_t kLoopback = 0x7F000001;
constexpr uint16_t kDiscardPort = 9;
constexpr uint32_t kMaxFiles = 4;
constexpr uint32_t kMaxBytes = 1u << 20;
constexpr unsigned kInputsPerTick = 256;

// Members go in reverse order: the receivers (and their threads) before the managers they feed.
struct tcFixture
{
    QTemporaryDir folder;
    tcLogFileManager systemFiles{kMaxFiles, kMaxBytes};
    tcLioLogFileManager lioFiles{kMaxFiles, kMaxBytes};
    tcCommLogger system{kLoopback, 0, true, kDiscardPort, systemFiles};
    tcCommLioLogger lio{kLoopback, 0, lioFiles};
    unsigned inputs = 0;

    tcFixture()
    {
        systemFiles.set_log_dir(folder.filePath(QStringLiteral("System")));
        lioFiles.set_log_dir(folder.filePath(QStringLiteral("Lio")));
        systemFiles.init_sequence();
        lioFiles.init_sequence();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static tcFixture fixture;
    fixture.system.rx_packet(data, size, kLoopback);
    fixture.lio.rx_packet(data, size, kLoopback);
    // Writes the lines now and then, as the service does, so memory stays bounded and the
    // writing, rollover and purging see fuzzed lines too.
    if (++fixture.inputs % kInputsPerTick == 0) {
        fixture.systemFiles.tick();
        fixture.lioFiles.tick();
    }
    return 0;
}
