#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>

class QThread;

// Copies the chosen log files into the staging folder on a thread of its own, so that the window
// stays responsive while files of hundreds of megabytes are copied, and the logger may go on
// appending to today's file while the archive is made from the copies. One copy at a time; the
// owner lives on the GUI thread and hears the end there. Destroying it stops after the file being
// copied and waits for the thread.
class tcLogZipStaging : public QObject
{
    Q_OBJECT

public:
    explicit tcLogZipStaging(QObject* parent = nullptr);
    ~tcLogZipStaging() override;
    tcLogZipStaging(const tcLogZipStaging&) = delete;
    tcLogZipStaging& operator=(const tcLogZipStaging&) = delete;

    // Copies each of `names` from `from` into `to` under its own name; sig_staged follows. Ignored
    // while a copy runs.
    void Start(const QString& from, const QString& to, const QStringList& names);

signals:
    // Empty when every file was copied, else the reason the copy stopped.
    void sig_staged(const QString& failure);

private:
    void Finished();

    QThread* m_thread = nullptr;
    std::atomic<bool> m_stop{false};
    // Written by the thread before it ends, read after its end.
    QString m_failure;
};
