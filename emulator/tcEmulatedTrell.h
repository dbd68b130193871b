#pragma once

#include "common/core/tcRxParser.h"
#include "emulator/tcEmulatedAes67Devices.h"
#include "emulator/tcEmulatedAssocTable.h"
#include "emulator/tcEmulatedClipPlayer.h"
#include "emulator/tcEmulatedFileService.h"
#include "emulator/tcEmulatedNetSettings.h"
#include "emulator/tcEmulatedPeripherals.h"
#include "emulator/tcEmulatedSignalLists.h"
#include "emulator/tcEmulatedSilenceDetect.h"
#include "emulator/tcEmulatedSystemSettings.h"
#include "emulator/tcEmulatedTrellContent.h"

#include <QMutex>
#include <QObject>
#include <QWaitCondition>

#include <cstdint>
#include <functional>
#include <vector>

class QTcpServer;
class QTcpSocket;
class QTimer;

enum class teEmulatedMode {
    // Listens, accepts and sends what a unit sends.
    Normal,
    // Not listening: connection attempts are refused.
    Refuse,
    // Accepts and records, but sends nothing of its own accord: no greeting, no heartbeat.
    Silent,
    // As Normal, with the garbage bytes written ahead of every frame.
    Garbage,
    // As Normal, but its answers to the frames it receives wait, in order, until the mode
    // changes: a unit caught mid-exchange, for tests of what may arrive meanwhile.
    Hold,
};

// One emulated unit on 127.0.0.1: a listening server, at most one link to the hub and the frames
// received on it. It lives on the emulator's thread: the operations marked so run there only,
// while the recorded state may be read from any thread.
class tcEmulatedTrell : public QObject, private IddComms::tcRxParser
{
public:
    explicit tcEmulatedTrell(const tcEmulatedTrellConfig& config);

    const tcEmulatedTrellContent& Content() const { return m_content; }
    // The unit's files and its side of the in-band transfers; any thread.
    tcEmulatedFileService& Files() { return m_files; }
    // The associated connection sets the unit keeps as system master; any thread.
    const tcEmulatedAssocTable& AssocTable() const { return m_assoc; }
    // The AES67 devices the unit hosts now; any thread.
    const tcEmulatedAes67Devices& Aes67Devices() const { return m_aes67Devices; }
    // The net info and receiver buffering the unit has now; any thread.
    const tcEmulatedNetSettings& NetSettings() const { return m_netSettings; }
    // The signals the unit has now; any thread.
    const tcEmulatedSignalLists& SignalLists() const { return m_signals; }
    // The system-wide settings the unit keeps as route master; any thread.
    const tcEmulatedSystemSettings& SystemSettings() const { return m_systemSettings; }
    // The peripheral devices the unit hosts now; any thread.
    const tcEmulatedPeripherals& Peripherals() const { return m_peripherals; }
    // The silence detector; any thread.
    tcEmulatedSilenceDetect& SilenceDetect() { return m_silence; }
    // The clip player's status and playlist; any thread.
    const tcEmulatedClipPlayer& ClipPlayer() const { return m_clipPlayer; }

    // Emulator thread only.
    // Creates the server and listens; false when the port cannot be had.
    [[nodiscard]] bool Start();
    // Refuse closes the server and the link; leaving Refuse listens again, false when that fails.
    [[nodiscard]] bool SetMode(teEmulatedMode mode);
    // What Garbage mode writes ahead of each frame.
    void SetGarbage(const std::vector<uint8_t>& bytes);
    // Frames the file service does not take go here (as the route master's salvo exchange);
    // true when it answered them, appending the replies.
    using tfFrameHandler = std::function<bool(uint16_t msgId, const std::vector<uint8_t>& body,
                                              std::vector<tcEmulatedFrame>& replies)>;
    void SetFrameHandler(tfFrameHandler handler) { m_frameHandler = std::move(handler); }
    // Told when a link is accepted or lost; an empty one tells nobody.
    void SetLinkWatcher(std::function<void()> watcher) { m_linkWatcher = std::move(watcher); }
    // Message 10 every `ms` while linked; 0 stops it.
    void SetHeartbeatInterval(int ms);
    // Closes the current link at once, dropping what it had not yet sent.
    void DropLink();
    // As a unit restarts: drops the link and refuses connections for `downMs`, then listens in
    // the mode it had before.
    void Reboot(int downMs);
    // Net info and signals back to the unit's configuration, as a factory reset leaves them; the
    // hub hears them on its next link.
    void FactoryReset();
    void SetNetInfo(const tcIddK7Gui::tcNetInfo& netInfo) { m_netSettings.SetNetInfo(netInfo); }
    // Any frame, in any mode; false without a link or for a body no receiver takes.
    [[nodiscard]] bool SendFrame(const tcEmulatedFrame& frame);
    [[nodiscard]] bool SendRaw(const std::vector<uint8_t>& bytes);

    // Any thread.
    std::vector<tcEmulatedFrame> Received() const;
    void ClearReceived();
    // Until `count` frames of `msgId` have been received in all, running the calling thread's
    // events meanwhile, so that a hub on that thread keeps working.
    [[nodiscard]] bool WaitForMessage(uint16_t msgId, int count, int timeoutMs) const;
    // Links accepted since the start.
    int ConnectionCount() const;
    bool IsConnected() const;

private:
    void OnFrame(tcFrameHeader header, const uint8_t* payload, uint16_t length) override;
    // Lets the unit's parts apply the frame; whether one of them answers it (into `replies`).
    bool Serve(uint16_t msgId, const std::vector<uint8_t>& body,
               std::vector<tcEmulatedFrame>& replies);
    // A listen request is answered with the configured stream for the source it names.
    void AnswerListen(const std::vector<uint8_t>& request);
    bool Listen();
    void Accept();
    void Greet();
    void Beat();
    void Unlink(QTcpSocket* link);
    int CountLocked(uint16_t msgId) const;

    const tcEmulatedTrellContent m_content;
    tcEmulatedFileService m_files;
    tcEmulatedAssocTable m_assoc;
    tcEmulatedAes67Devices m_aes67Devices;
    tcEmulatedNetSettings m_netSettings;
    tcEmulatedSignalLists m_signals;
    tcEmulatedSystemSettings m_systemSettings;
    tcEmulatedPeripherals m_peripherals;
    tcEmulatedSilenceDetect m_silence;
    tcEmulatedClipPlayer m_clipPlayer;
    // Emulator thread only.
    teEmulatedMode m_mode = teEmulatedMode::Normal;
    std::vector<uint8_t> m_garbage;
    // The answers kept while holding.
    std::vector<tcEmulatedFrame> m_held;
    tfFrameHandler m_frameHandler;
    std::function<void()> m_linkWatcher;
    QTcpServer* m_server = nullptr;
    QTcpSocket* m_link = nullptr;
    QTimer* m_heartbeat = nullptr;
    QTimer* m_rebootTimer = nullptr;
    teEmulatedMode m_modeAfterReboot = teEmulatedMode::Normal;

    // Guards what follows; m_arrived tells waiters that a frame was recorded.
    mutable QMutex m_mutex;
    mutable QWaitCondition m_arrived;
    std::vector<tcEmulatedFrame> m_received;
    int m_connectionCount = 0;
    bool m_connected = false;
};
