#pragma once

#include "gui/signals/XpSaveFile.h"
#include "gui/widgets/tcPageContext.h"

#include <QObject>
#include <QString>

#include <vector>

class QDateTime;
class QWidget;

// The two buttons of the system configuration page's "Current Crosspoint" group: Save writes
// every destination's source and lock to a new file in the crosspoint save folder; Restore reads
// a chosen file and hands its records to whoever replays them (the main window's crosspoint
// restore). Every box and chooser goes through the asker, with `boxParent` as parent. GUI thread.
class tcXpFileActions : public QObject
{
    Q_OBJECT

public:
    tcXpFileActions(const tcPageContext& context, QWidget* boxParent);

    // Writes "<crosspoint save folder>/<local ISO date and time, ':' as '-'>.txt" and says where,
    // or that it could not.
    void Save();
    // Chooser, question, read; the lines left out go to the log before the records are handed
    // over. A file that cannot be opened, has another first line or is over the size limit is
    // told and hands nothing.
    void Restore();

    // The file name Save uses at `now`.
    [[nodiscard]] static QString SaveFileName(const QDateTime& now);

signals:
    void sig_restore_crosspoints(const std::vector<tcRestoreRecord>& records);
    void sig_write_to_log(int source, int unit, const QString& text);

private:
    tcPageContext m_context;
    QWidget* m_boxParent;
};
