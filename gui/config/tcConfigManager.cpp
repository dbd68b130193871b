/*
 * Backs up and restores unit configuration files, keeps the backup folders in order, and saves or
 * restores the configuration of the whole system. Unit transfers run one at a time: a transfer and
 * its link are built, Run lends them to the host's dialog, and meanwhile the slots feed the unit's
 * acks and data to the transfer. The system configuration needs no such transfer: it is gathered
 * from the hub's state into one local file, and a restore sends the chosen parts to the route
 * master as messages. Fetched and saved files replace an existing file only once they are
 * complete.
 */
#include "gui/config/tcConfigManager.h"

#include "gui/config/tcPartialFile.h"

#include "common/core/ConfigFileIdentity.h"
#include "common/core/MessageCatalogue.h"
#include "common/core/SystemConfigFile.h"
#include "common/core/TextHelpers.h"
#include "common/core/TlvSeries.h"
#include "common/core/tcLioFuncCatalog.h"
#include "common/platform/PlainFile.h"
#include "gui/appbase/LogCategories.h"
#include "gui/appbase/tcAppGlobalBase.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/transfer/tcFileXGet.h"
#include "gui/transfer/tcFileXPut.h"
#include "gui/transfer/tcFileXUnitLink.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <utility>

namespace {

namespace K7 = tcIddK7Gui;
using tBytes = std::vector<uint8_t>;

constexpr QFileDevice::Permissions kOwnerFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// A folder needs the execute permission as well, since without it the owner could not reach the
// files inside.
constexpr QFileDevice::Permissions kOwnerFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// A name that stays where it is put: no separator, no way up, nothing hidden.
bool IsPlainName(const QString& name)
{
    // The test for two dots matches anywhere in the name, so a..b is refused as well as a bare
    // pair of dots.
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) &&
           !name.contains(QLatin1String("..")) && !name.startsWith(QLatin1Char('.'));
}

// The last part of a path as it was given, before any cleaning could resolve a "..".
QString OwnName(QString path)
{
    // For example /cfg/old/ gives old, a name without a separator comes back whole, and a lone /
    // gives an empty name. cfg/.. gives the two dots themselves, which IsPlainName then refuses.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// The identity of a unit configuration file, or false for a file that is not one. The header is
// read and checked before the rest of the file, and files above the size cap are not read.
bool ReadUnitConfigIdentity(const QString& path, K7::tcConfigFileInfo& info)
{
    QFile file;
    if (OpenPlainFile(file, path) != tcPlainFile::teOpen::kOpened ||
        file.size() > tcConfigManager::kMaxUnitConfigSize)
        return false;
    const QByteArray head = file.read(qint64(kConfigFileBlockOffset));
    const auto* headBytes = reinterpret_cast<const uint8_t*>(head.constData());
    // A file shorter than the header gives a short read and is refused here, before the header
    // check looks at the bytes.
    if (head.size() != int(kConfigFileBlockOffset) || !IsConfigFile(headBytes, size_t(head.size())))
        return false;
    // The second read goes on where the header ended, so the two parts together are the file from
    // its first byte, as the checksum needs it.
    const QByteArray whole = head + file.read(tcConfigManager::kMaxUnitConfigSize);
    const auto* bytes = reinterpret_cast<const uint8_t*>(whole.constData());
    const size_t size = size_t(whole.size());
    if (!CheckConfigFileCrc(bytes, size))
        return false;
    // A missing or unreadable identity block leaves every field zero.
    K7::tcConfigFileInfo read;
    info = ReadConfigFileInfo(bytes, size, read) > 1 ? read : K7::tcConfigFileInfo();
    return true;
}

bool WriteWhole(const QString& path, const tBytes& bytes)
{
    // QSaveFile writes to a temporary file and puts it in place at commit, so an early return
    // leaves an existing file untouched. The permissions are narrowed before the first byte is
    // written.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(kOwnerFile))
        return false;
    const qint64 length = qint64(bytes.size());
    return file.write(reinterpret_cast<const char*>(bytes.data()), length) == length &&
           file.commit();
}

} // namespace

tcConfigManager::tcConfigManager(tcSquareManager& hub, tcAppGlobalBase& app,
                                 tcConfigManagerHost& host, QObject* parent)
    : QObject(parent), m_hub(hub), m_app(app), m_host(host)
{
    // Both connections last as long as this object, so records also arrive when no transfer runs;
    // the slots drop those.
    connect(&m_hub, &tcSquareManager::sig_square_file_x_ack_class, this,
            &tcConfigManager::slot_square_file_x_ack);
    connect(&m_hub, &tcSquareManager::sig_square_file_x_data_class, this,
            &tcConfigManager::slot_square_file_x_data);
}

tcConfigManager::~tcConfigManager() = default;

// ---- unit transfers ---------------------------------------------------------------------------

bool tcConfigManager::Run(QWidget* parent, int trellId, std::unique_ptr<tcFileX> transfer,
                          bool showResult, const QString& shownFile)
{
    // A positive m_tickMs replaces both timer intervals of the transfer; otherwise the transfer
    // keeps its own.
    if (m_tickMs > 0)
        transfer->SetTimerIntervals(m_tickMs, m_tickMs);
    // The plain pointer is taken before the transfer is moved away. It serves the slots while
    // RunTransfer is busy, and being set is also what marks the manager as busy for BackupSquare
    // and RestoreSquare.
    m_running = transfer.get();
    m_runningTrellId = trellId;
    const bool done = m_host.RunTransfer(parent, std::move(transfer), showResult,
                                         m_hub.GetSquareName(trellId), shownFile);
    // The pointer is cleared as soon as the dialog is done, so a late record cannot reach a
    // finished transfer. The link is freed after RunTransfer has returned and not earlier, since
    // the transfer sends through it.
    m_running = nullptr;
    m_link.reset();
    m_runningTrellId = 0;
    return done;
}

bool tcConfigManager::BackupSquare(QWidget* parent, int trellId, const QString& localFile,
                                   bool showResult)
{
    // A second call can come in while the transfer dialog is running. It has to be refused before
    // m_link is assigned, because that would destroy the link the running transfer uses.
    if (m_running != nullptr)
        return false;
    const QFileInfo target(localFile);
    if (!MakeBackupFolder(target.absolutePath())) {
        qCWarning(lcApp) << "Backup: cannot make the folder" << target.absolutePath();
        return false;
    }
    // The unit's file arrives beside the target and replaces it only once it is whole.
    tcPartialFile partial(localFile);
    if (!partial.Open()) {
        qCWarning(lcApp) << "Backup: cannot write in" << target.absolutePath();
        return false;
    }
    m_link = std::make_unique<tcFileXUnitLink>(m_hub, trellId);
    // The transfer writes to the partial file while the dialog shows the name of the real target.
    // A failed or cancelled transfer returns without Commit, so an earlier backup under that name
    // stays.
    if (!Run(parent, trellId, UnitConfigFetch(*m_link, partial.Path()), showResult,
             partial.Target()))
        return false;
    if (!partial.Commit()) {
        qCWarning(lcApp) << "Backup: cannot replace" << partial.Target();
        return false;
    }
    return true;
}

bool tcConfigManager::RestoreSquare(QWidget* parent, int trellId, const QString& localFile,
                                    bool showResult)
{
    if (m_running != nullptr)
        return false;
    m_link = std::make_unique<tcFileXUnitLink>(m_hub, trellId);
    // The unit id stored in the file is not compared with trellId here; GetConfigFileTrellId and
    // CheckRestoreTarget give the file's unit id and unit type.
    return Run(parent, trellId, UnitConfigSend(*m_link, localFile), showResult, localFile);
}

std::unique_ptr<tcFileX> tcConfigManager::UnitConfigFetch(tcFileXUnitLink& link,
                                                          const QString& localFile)
{
    const QByteArray local = localFile.toLocal8Bit();
    // The transfer is given the address of the link along with the functions that send through it,
    // so the link has to outlive the transfer.
    auto transfer = std::make_unique<tcFileXGet>(&link, 0, local.constData(), kUnitConfigFolder,
                                                 kUnitConfigName, &tcFileXUnitLink::SendRequest,
                                                 &tcFileXUnitLink::SendAck, kTransferTicks);
    // This is the same limit that ReadUnitConfigIdentity applies, so a file fetched within it is
    // not too large to be identified later.
    transfer->SetSizeCap(kMaxUnitConfigSize);
    return transfer;
}

std::unique_ptr<tcFileX> tcConfigManager::UnitConfigSend(tcFileXUnitLink& link,
                                                         const QString& localFile)
{
    const QByteArray local = localFile.toLocal8Bit();
    // The roles are reversed from the fetch: the file's data goes out through SendData, where a
    // fetch takes data in and sends acks.
    auto transfer = std::make_unique<tcFileXPut>(&link, 0, local.constData(), kUnitConfigFolder,
                                                 kUnitConfigName, &tcFileXUnitLink::SendRequest,
                                                 &tcFileXUnitLink::SendData, kTransferTicks,
                                                 tcFileX::kModeRestore);
    // The unit is told when the operator cancels.
    transfer->SetAckCallback(&tcFileXUnitLink::SendAck);
    return transfer;
}

void tcConfigManager::slot_square_file_x_ack(int trellId, const tcIddK7Gui::tcFileXAck& record)
{
    // The hub reports the records of its units through one signal, so those of a unit other than
    // the running transfer's are dropped here. The data slot follows the same rule.
    if (m_running != nullptr && trellId == m_runningTrellId)
        static_cast<void>(m_running->on_ack(record));
}

void tcConfigManager::slot_square_file_x_data(int trellId, const tcIddK7Gui::tcFileXData& record)
{
    if (m_running != nullptr && trellId == m_runningTrellId)
        static_cast<void>(m_running->on_data(record));
}

// ---- unit configuration files -----------------------------------------------------------------

int tcConfigManager::GetConfigFileTrellId(const QString& path, int expectedId)
{
    K7::tcConfigFileInfo info;
    if (!ReadUnitConfigIdentity(path, info))
        return -1;
    // An expected id of -1 accepts a file of any unit. A file without a readable identity block
    // carries id 0, so it passes only when -1 or 0 is expected.
    if (expectedId != -1 && expectedId != int(info.unitId))
        return -1;
    return int(info.unitId);
}

int tcConfigManager::CheckRestoreTarget(const QString& path)
{
    K7::tcConfigFileInfo info;
    // The answer is the unit type, not the unit id, and -1 when the file is not a valid unit
    // configuration. Type 0 can also come from a file whose identity block could not be read.
    return ReadUnitConfigIdentity(path, info) ? int(info.info.unitType) : -1;
}

// ---- housekeeping -----------------------------------------------------------------------------

bool tcConfigManager::RenameFolder(const QString& folder)
{
    const QString own = OwnName(folder);
    QString name;
    if (!m_host.AskText(tr("Rename Folder"), tr("Folder name:"), own, name))
        return false;
    // An accepted but empty name counts as success with nothing renamed, so no error box is shown.
    if (name.isEmpty())
        return true;
    // The present name is checked as well as the new one: a path that ends in two dots would
    // otherwise rename a folder other than the one it seems to name.
    if (!IsPlainName(own) || !IsPlainName(name)) {
        m_host.Inform(tr("Rename"),
                      QStringLiteral("Unable to rename folder.  A folder name may not hold \"/\" "
                                     "or \"..\" nor start with \".\"."));
        return false;
    }
    const QString parent = QFileInfo(folder).absolutePath();
    if (!QDir().rename(folder, parent + QLatin1Char('/') + name)) {
        m_host.Inform(
            tr("Rename"),
            QStringLiteral("Unable to rename folder.  Perhaps that name already exists."));
        return false;
    }
    return true;
}

bool tcConfigManager::RemoveFile(const QString& path)
{
    if (!m_host.AskYesNo(tr("Remove file"),
                         QStringLiteral("Are you sure you wish to remove file:\n\n%1?").arg(path)))
        return false;
    // A refused name never reaches the remove call, and both kinds of failure give the same
    // message.
    if (!IsPlainName(OwnName(path)) || !QFile::remove(path)) {
        m_host.Inform(tr("Remove"), QStringLiteral("Unable to remove file."));
        return false;
    }
    return true;
}

bool tcConfigManager::RemoveFolder(const QString& folder)
{
    if (!m_host.AskYesNo(
            tr("Remove folder"),
            QStringLiteral("All files in this folder will be lost.\n") +
                QStringLiteral("Are you sure you wish to remove folder:\n\n%1?").arg(folder)))
        return false;
    const QString own = OwnName(folder);
    const QString parent = QFileInfo(folder).absolutePath();
    bool removed = false;
    // When the name is refused, removed stays false, nothing is deleted, and the user gets the
    // same message as for a folder that could not be removed.
    if (IsPlainName(own)) {
        // Only the files listed in the folder itself go, links as links; a sub-folder stays and
        // keeps the folder.
        QDir dir(parent + QLatin1Char('/') + own);
        const QStringList files =
            dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        // The result of each remove is dropped because a file that stays behind makes the rmdir
        // below fail, which is then reported. Files already removed by then are not brought back.
        for (const QString& file : files)
            static_cast<void>(dir.remove(file));
        removed = QDir(parent).rmdir(own);
    }
    if (!removed)
        m_host.Inform(tr("Remove"),
                      QStringLiteral("Unable to remove folder.  Perhaps it is not empty."));
    return removed;
}

QString tcConfigManager::BackupFolderName(const QDateTime& when, bool system)
{
    const QString format =
        system ? QStringLiteral("cfg_%1_%2_SYS") : QStringLiteral("cfg_%1_%2_TR");
    // With the year first and zero-padded parts, names of one kind sort by time. Two backups of
    // the same kind within one second would get the same name.
    return format.arg(when.toString(QStringLiteral("yyyy-MM-dd")),
                      when.toString(QStringLiteral("hh-mm-ss")));
}

QString tcConfigManager::UnitFileSuffix(int trellId)
{
    // Unit 12 gives /full_trell_config_0012.dat. The width of 4 is a minimum, so a longer number
    // is written in full. The leading slash lets the result be appended straight to a folder path.
    return QStringLiteral("/full_trell_config_%1.dat").arg(trellId, 4, 10, QLatin1Char('0'));
}

bool tcConfigManager::MakeBackupFolder(const QString& folder)
{
    const QFileInfo info(folder);
    if (info.isDir())
        return true;
    // The parents are made first, by recursion, up to the nearest folder that exists. With /a
    // present, /a/b/c makes /a/b and then /a/b/c. Something of that name that is not a folder ends
    // the attempt.
    if (info.exists() || !MakeBackupFolder(info.absolutePath()))
        return false;
    // Only folders made here are limited to the owner; one that was already there keeps its
    // permissions.
    return QDir().mkdir(folder) && QFile::setPermissions(folder, kOwnerFolder);
}

// ---- the whole system -------------------------------------------------------------------------

bool tcConfigManager::SaveSystemConfig(const QString& path, std::vector<uint16_t>* leftOutSalvos)
{
    tcSystemConfig config;
    // The optional is filled before the loop, so a catalogue without user entries is passed on as
    // a present but empty list and not as an absent part. The salvos and connection lists below
    // are handled in the same way.
    config.lioFunctions.emplace();
    for (uint16_t code = tcLioFuncCatalog::kFirstUserCode; code <= tcLioFuncCatalog::kLastUserCode;
         ++code) {
        const tcLioFuncEntry* entry = m_hub.SystemState().lioFunctions.Lookup(code);
        if (entry != nullptr)
            config.lioFunctions->push_back(
                {code, entry->name, uint8_t(entry->unconnectedState), entry->shared});
    }
    config.salvos.emplace();
    for (uint16_t number = 0; number < tcSalvo::kTableSize; ++number) {
        if (const tcSalvo* salvo = m_hub.SystemState().salvos.GetSalvo(number))
            config.salvos->push_back(*salvo);
    }
    config.assocLists.emplace();
    // The file format holds a list of connection lists. A save puts in a single one with all the
    // sets, while a restore goes through as many as the file has.
    config.assocLists->push_back(m_hub.SystemState().salvos.GetAssocConnections(false));
    const tcSystemState& state = m_hub.SystemState();
    config.clockInfo = state.clockInfo;
    config.timeStamp = state.timeStamp;
    config.snmpInfo.emplace();
    config.snmpInfo->managerAddress = ParseIpv4Str(state.snmpManagerAddress.toStdString());
    config.snmpInfo->community = state.snmpCommunity.toStdString();
    config.displaySettings = state.displaySettings;
    config.passcode = state.frontPanelPasscode;

    std::vector<uint16_t> leftOut;
    const tBytes bytes = EncodeSystemConfig(config, &leftOut);
    // A salvo with too many connections does not stop the backup: it is logged and the rest is
    // saved. The log counts from 1, so table number 0 appears there as salvo 1.
    for (uint16_t number : leftOut) {
        qCWarning(lcApp).noquote()
            << QStringLiteral("System backup: salvo %1 has more than %2 connections and is not "
                              "saved")
                   .arg(number + 1)
                   .arg(K7::tcSalvoData::kMaxConnections);
    }
    // The numbers are appended unchanged, counted from 0, and whatever the caller's list held
    // before stays. This happens ahead of the write, so the list is filled even when the save then
    // fails.
    if (leftOutSalvos != nullptr)
        leftOutSalvos->insert(leftOutSalvos->end(), leftOut.begin(), leftOut.end());
    if (!MakeBackupFolder(QFileInfo(path).absolutePath()) || !WriteWhole(path, bytes)) {
        qCWarning(lcApp) << "System backup: cannot write" << path;
        return false;
    }
    return true;
}

bool tcConfigManager::RestoreSystemConfig(const QString& path, const tcSystemRestoreParts& parts)
{
    QFile file;
    if (OpenPlainFile(file, path) != tcPlainFile::teOpen::kOpened) {
        qCWarning(lcApp) << "System restore: cannot open" << path << "as a plain file";
        return false;
    }
    // The magic is read first, so a file of another kind is not read whole.
    const QByteArray magic = file.read(qint64(kSystemConfigMagicSize));
    tcSystemConfig config;
    // The size is tested first, so a file over the limit is refused without being decoded.
    teSystemConfigRead read =
        file.size() > qint64(kSystemConfigMaxSize)
            ? teSystemConfigRead::kTooLarge
            : DecodeSystemConfig(reinterpret_cast<const uint8_t*>(magic.constData()),
                                 size_t(magic.size()), config);
    // The magic on its own decodes as a file without records, so kNoRecords is the good answer at
    // this point: the start is right and the rest is worth reading. A file that ends after its
    // magic gives kNoRecords again below and is refused.
    if (read == teSystemConfigRead::kNoRecords) {
        const QByteArray whole = magic + file.read(qint64(kSystemConfigMaxSize));
        read = DecodeSystemConfig(reinterpret_cast<const uint8_t*>(whole.constData()),
                                  size_t(whole.size()), config);
    }
    if (read != teSystemConfigRead::kOk) {
        qCWarning(lcApp) << "System restore: not a whole system configuration file:" << path << "("
                         << int(read) << ")";
        return false;
    }
    // Nothing has been sent up to here, so a damaged file or a missing master leaves the running
    // system as it was.
    const int master = m_hub.RouteMasterId();
    if (master <= 0) {
        qCWarning(lcApp) << "System restore: no system master to send to";
        return false;
    }
    SendRestoredParts(master, config, parts);
    // True means that the chosen parts were passed to the hub; no answer from the master is waited
    // for.
    return true;
}

namespace {

// Sends a list as its series of bodies, the first with the opening marker.
template <class tRecord, class tList>
void SendSeries(tcSquareManager& hub, int master, uint16_t msgId, const tList& entries,
                tList tRecord::*list)
{
    // The member pointer names the field of the record that holds the entries, so the same code
    // serves LIO functions and salvos. EncodeSeries splits the list into message bodies, which
    // must go out in their order because the first one carries the opening marker.
    tRecord record;
    record.*list = entries;
    record.firstChunk = true;
    std::vector<tBytes> bodies;
    static_cast<void>(EncodeSeries(std::move(record), list, bodies));
    for (const tBytes& body : bodies)
        hub.SendMsg(uint16_t(master), body, msgId, 0);
}

template <class tRecord>
void SendOne(tcSquareManager& hub, int master, uint16_t msgId, const std::optional<tRecord>& part,
             bool chosen)
{
    // A part goes out only when it was chosen for the restore and the file holds it; otherwise the
    // system keeps its present value.
    if (!chosen || !part)
        return;
    tBytes body;
    part->Encode(body);
    hub.SendMsg(uint16_t(master), body, msgId, 0);
}

} // namespace

void tcConfigManager::SendRestoredParts(int master, const tcSystemConfig& config,
                                        const tcSystemRestoreParts& parts)
{
    if (parts.lioProperties && config.lioFunctions)
        SendSeries(m_hub, master, kMsgLioData, *config.lioFunctions, &K7::tcLioData::entries);
    if (parts.salvos && config.salvos)
        SendSeries(m_hub, master, kMsgSalvoData, *config.salvos, &K7::tcSalvoData::salvos);
    if (parts.assocConnections && config.assocLists) {
        // The sets the system holds now are deleted before those of the file are added, as adding
        // alone would leave sets that the file does not know. A delete names its set by the
        // trigger pair alone, so in the reverse order it could hit a set just restored.
        for (const tcAssociatedConnections& held :
             m_hub.SystemState().salvos.GetAssocConnections(false)) {
            K7::tcAssocConnDel del;
            del.triggerDstId = held.triggerDstId;
            del.triggerSrcId = held.triggerSrcId;
            // The record is wrapped in an optional and marked as chosen because SendOne expects
            // both; the choice itself was already tested above.
            SendOne(m_hub, master, kMsgAssocConnectsDel, std::optional(del), true);
        }
        for (const auto& sets : *config.assocLists) {
            for (const tcAssociatedConnections& set : sets) {
                K7::tcAssocConnAdd add;
                add.set = set;
                SendOne(m_hub, master, kMsgAssocConnectsAdd, std::optional(add), true);
            }
        }
    }
    // The remaining parts are single records, each replaced by one message and independent of the
    // others.
    SendOne(m_hub, master, kMsgClockInfo, config.clockInfo, parts.clockMaster);
    SendOne(m_hub, master, kMsgTimestamp, config.timeStamp, parts.dateTime);
    SendOne(m_hub, master, kMsgSnmpInfo, config.snmpInfo, parts.snmp);
    SendOne(m_hub, master, kMsgDisplaySetting, config.displaySettings, parts.unitDisplays);
    SendOne(m_hub, master, kMsgFrontPanelPassword, config.passcode, parts.frontPanelPasscode);
}
