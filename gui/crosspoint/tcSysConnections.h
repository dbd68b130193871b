#pragma once

#include "gui/signals/XpSaveFile.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <vector>

class QProgressDialog;
class tcAppGlobalBase;
class tcDbController;

// The crosspoint restore: shows what replaying a saved list of crosspoints would change, asks,
// and replays it one step per timer tick through the same requests as a click in the grid,
// unlocking a locked destination first and locking it again afterwards when the record says so.
// The requests are not waited for: a refused one shows only on the crosspoint pages.
//
// Its owner connects the three signals to the main window's route, lock and log slots. GUI
// thread only.
class tcSysConnections : public QObject
{
    Q_OBJECT

public:
    tcSysConnections(tcDbController& db, const tcAppGlobalBase& app, int intervalMs = 10);
    ~tcSysConnections() override;
    tcSysConnections(const tcSysConnections&) = delete;
    tcSysConnections& operator=(const tcSysConnections&) = delete;

    // Filled by the owner before a restore; kept until the owner clears it.
    std::vector<tcRestoreRecord> records;

    // The first record of the destination, or one of 0xFFFF, 0xFFFF, unlocked.
    tcRestoreRecord FindItem(uint32_t dstId) const;
    // Counts what the records would break, make, change and leave, and asks; true when the
    // operator said Yes.
    [[nodiscard]] bool PreviewRestore();
    // Starts the replay and returns at once; nothing without records or while one runs.
    void StartRestore();
    bool IsRestoring() const { return m_timer.isActive(); }
    // Takes `restore` as the records, previews and, when the operator agrees, starts; nothing
    // while a restore runs.
    void RestoreFrom(const std::vector<tcRestoreRecord>& restore);
    // The progress dialog while replaying, else null.
    QProgressDialog* Progress() const { return m_progress.get(); }

signals:
    void sig_make_dst_connection_req(quint32 dst, quint32 src);
    void sig_make_dst_lock_req(quint32 dst, bool lock);
    void sig_write_to_log(int source, int unit, const QString& text);

private slots:
    void onNextConnect();

private:
    // The step within the current record.
    enum class teStep {
        Start,
        Connect,
        Lock,
    };

    void Connect(const tcRestoreRecord& record);
    // The current record is done: the next one, or the end.
    void NextRecord();
    void Finish(const QString& text);

    tcDbController& m_db;
    const tcAppGlobalBase& m_app;
    size_t m_position = 0;
    teStep m_step = teStep::Start;
    int m_connected = 0;
    std::unique_ptr<QProgressDialog> m_progress;
    QTimer m_timer;
};
