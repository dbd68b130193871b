#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class tcBackgroundTask;

// The SHA-256 of each release file, read on a thread of its own, so that the window stays live
// while files of up to the release member limit are read. One run at a time; the owner lives on
// the GUI thread and hears the end there as sig_hashed, after which Results holds one entry per
// file in the given order. Stop ends the run after the block being read (1 MiB), waiting for it as
// tcBackgroundTask::Stop does; no signal follows. Destroying it stops it.
class tcReleaseHasher : public QObject
{
    Q_OBJECT

public:
    struct tsResult
    {
        QString path;
        // Lower-case hex; empty when the file could not be read.
        QByteArray sha256;
        // "<path> does not exist.\n" or "<path> cannot be read.\n"; empty when hashed.
        QString error;
    };

    explicit tcReleaseHasher(QObject* parent = nullptr);
    ~tcReleaseHasher() override;
    tcReleaseHasher(const tcReleaseHasher&) = delete;
    tcReleaseHasher& operator=(const tcReleaseHasher&) = delete;

    // False, starting nothing, while a run goes on, also one that was stopped.
    [[nodiscard]] bool Start(const QStringList& files);
    void Stop();
    bool IsRunning() const;
    // The last finished run's results; read after sig_hashed.
    const QList<tsResult>& Results() const { return m_results; }

signals:
    void sig_hashed();

private:
    void TakeResults();

    tcBackgroundTask* m_task;
    // Written by the run's thread, taken into m_results after its end; a run left to end on its
    // own keeps its own.
    std::shared_ptr<QList<tsResult>> m_running;
    QList<tsResult> m_results;
};
