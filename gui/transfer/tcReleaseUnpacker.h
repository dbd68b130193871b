#pragma once

#include "common/platform/PlainFile.h"
#include "gui/transfer/tcBackgroundTask.h"

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QTextDecoder;
class QTimer;
class tcReleaseHasher;
class tcReleaseListing;
class tcReleaseSearch;

// The steps of a release installation that work on files, each off the window's thread: the work
// folder and the archive copy, decompressing the copy with gzip, unpacking it with tar, reading
// the unpacked criteria files for the search, checking the planned release files before they are
// handed to the update workers, and removing the unpacked ".tar" at the end.
//
// The archive comes from outside, so before tar unpacks anything its members are listed and the
// archive is refused as tcReleaseListing says (odd members, members past their size or path
// limits, more members or variant folders than a release holds); tar then runs with the work
// folder as the process's working folder, without taking owners or permissions from the archive
// and unable to write a file larger than the member limit, whatever the listing said; what it
// unpacked is made readable and removable by its owner, and a file of it larger than the member
// limit fails the step. gzip cannot write more than the ".tar" limit: a small archive that
// decompresses to gigabytes fails its step.
//
// GUI thread. Each step starts a program or a thread and returns at once; the outcome arrives
// later as one sig_step_done, always queued, never from inside the call that started the step. The
// programs' output, their exit lines and the step's own lines arrive as sig_log texts meant to be
// appended to the installation log unchanged. A program exiting with a non-zero code fails its
// step with the code as reason; a crash fails it without a reason; a program still running after
// the timeout is killed and its step fails. The release files are hashed on a thread of their own,
// within the same timeout. Preparing the work folder and reading the criteria files, bounded by
// the release's limits, run on a thread of their own without a timeout. One step at a time.
//
// Nothing here waits without bound on the GUI thread: a stop, also the one of the destructor,
// waits for a step's thread at most tcBackgroundTask::kStopWaitMs, and a thread hanging in a read
// from a file system that no longer answers is left to end on its own. What such a thread uses is
// its own or shared with this object by shared_ptr; until it ended, a step that needs a thread is
// refused as "another step is still running", as it may still be at work in the work folder.
class tcReleaseUnpacker : public QObject
{
    Q_OBJECT

public:
    enum teStep : int {
        kStepDecompress = 0,
        kStepExtract = 1,
        kStepCheckReleases = 2,
        kStepPrepare = 3,
        kStepReadCriteria = 4
    };
    static constexpr int kDefaultTimeoutMs = 30000;
    // A release file is a few tens of megabytes; a member larger than this is refused.
    static constexpr qint64 kDefaultMaxMemberBytes = 256LL * 1024 * 1024;
    // The decompressed ".tar": room for a release of a few variants at the member limit.
    static constexpr qint64 kDefaultMaxTarBytes = 1024LL * 1024 * 1024;

    // `toolFolder` holds the programs "gzip" and "tar".
    explicit tcReleaseUnpacker(const QString& toolFolder, QObject* parent = nullptr);
    // Stops a running step as Stop does; no signal follows.
    ~tcReleaseUnpacker() override;
    tcReleaseUnpacker(const tcReleaseUnpacker&) = delete;
    tcReleaseUnpacker& operator=(const tcReleaseUnpacker&) = delete;

    // The installation log's name of a step: "Decompression", "Extraction", "Release Check",
    // "Preparation", "Criteria".
    static QString StepName(int step);

    // How long a program, or the hashing of the release files, may run before it is stopped
    // (tests shorten it).
    void SetTimeoutMs(int ms) { m_timeoutMs = ms; }
    // The largest archive member and the largest ".tar", in bytes (tests lower them).
    void SetMaxMemberBytes(qint64 bytes) { m_maxMemberBytes = bytes; }
    void SetMaxTarBytes(qint64 bytes) { m_maxTarBytes = bytes; }

    // Removes "<updatesFolder>/trells" with everything in it, whatever modes and depth an earlier
    // archive left there, creates it again and copies `archive`, the chosen file as opened for
    // the operator, into it as "<seconds since 1970 UTC>.tgz". The step fails, its reason saying
    // which and why, when the work folder could not be removed or made: nothing may then be
    // unpacked, since the search would find the old variants too. A failed copy, or an archive
    // that is not open, is not reported here: it shows as a missing archive in Decompress. The
    // work folder and the copy are named at once.
    void Prepare(const QString& updatesFolder, tcPlainFile archive);
    QString WorkFolder() const { return m_workFolder; }
    // Absolute path of the archive copy, empty before Prepare.
    QString ArchiveCopy() const { return m_archiveCopy; }
    // Absolute path of the copy's ".tar", which Decompress leaves and Extract unpacks.
    QString TarFile() const;

    // gzip -d of the archive copy; past the ".tar" limit gzip is stopped and the ".tar" removed.
    void Decompress();
    // Lists the ".tar" and refuses it as above, else unpacks it into the work folder.
    void Extract();
    // Reads every criteria file of the unpacked release into a new search (tcReleaseSearch::Read).
    void ReadCriteria();
    // The search of the last ReadCriteria, to be used once its step succeeded; null after Prepare.
    // It stays until the next Prepare or ReadCriteria, a stop included, so that a caller may
    // hold it across a box.
    const tcReleaseSearch* Search() const { return m_search.get(); }
    // Writes each release file's SHA-256 to the log and tests every one whose name ends "tgz"
    // with gzip -t; a missing or unreadable file fails the step. Duplicates are checked once.
    // The hashing runs off the GUI thread; still running after the timeout, it fails the step.
    void CheckReleases(const QStringList& releaseFiles);

    // Deletes the ".tar"; false when it was there and could not be deleted.
    bool RemoveTar();

    bool IsRunning() const;
    // Kills and reaps the running program, stops the hashing, or stops the thread of a step as
    // described above; the step then fails with the reason "stopped", queued as every end.
    // Nothing happens while no step runs.
    void Stop();

    // Runs `hold` first on the thread of each step that has one (Prepare, ReadCriteria): tests
    // hold a step there as a file system that no longer answers would.
    void SetThreadStepHold(std::function<void()> hold) { m_threadStepHold = std::move(hold); }

signals:
    // Text for the installation log, to be appended unchanged.
    void sig_log(const QString& text);
    // The step ended; `reason` empty on success and after a crash.
    void sig_step_done(int step, bool failed, const QString& reason);

private:
    enum class teRun {
        kDecompress, // output logged, exit code decides; the ".tar" limit holds
        kList,       // output parsed for refused members, not logged
        kUnpack,     // output logged, exit code decides; no file past the member limit; at any
                     // end modes made owner-writable
        kGzipTest    // one file of the release check
    };

    void StartProgram(teRun run, const QString& program, const QStringList& args,
                      const QString& workingFolder);
    // Makes `step` the current one; false, with the step failed, while another still runs.
    bool BeginStep(int step);
    // With errors (the "does not exist" lines), logs them and fails the step with them as reason.
    bool FailWith(const QString& errors);
    // Runs `work` on the task's thread behind the test hold; false, with the step failed, while a
    // stopped step's thread still runs.
    bool StartThreadStep(const tcBackgroundTask::tfWork& work);
    void FinishStep(bool failed, const QString& reason);
    void StopProgram();
    void CheckNextRelease();
    void slot_hashed();
    void slot_task_done();
    void TakeListing(const QByteArray& bytes, bool atEnd);
    void slot_output();
    void slot_error_output();
    void slot_finished(int exitCode, QProcess::ExitStatus status);
    void slot_process_error(QProcess::ProcessError error);
    void slot_timeout();

    const QString m_toolFolder;
    int m_timeoutMs = kDefaultTimeoutMs;
    qint64 m_maxMemberBytes = kDefaultMaxMemberBytes;
    qint64 m_maxTarBytes = kDefaultMaxTarBytes;
    QString m_workFolder;
    QString m_archiveCopy;

    int m_step = kStepDecompress;
    teRun m_run = teRun::kDecompress;
    QProcess* m_process = nullptr;
    QTimer* m_timer = nullptr;
    tcReleaseHasher* m_hasher = nullptr;
    // The thread of Prepare and ReadCriteria, and what it shares with this object: the reason of
    // a failed preparation and the search, read after its end.
    tcBackgroundTask* m_task = nullptr;
    std::shared_ptr<QString> m_taskFailure;
    std::shared_ptr<tcReleaseSearch> m_search;
    std::function<void()> m_threadStepHold;
    std::unique_ptr<QTextDecoder> m_outDecoder;
    std::unique_ptr<QTextDecoder> m_errDecoder;
    bool m_timedOut = false;
    // The verdict on the listing of the current Extract.
    std::unique_ptr<tcReleaseListing> m_listing;
    // Release files still to test with gzip -t.
    QStringList m_pendingTests;
};
