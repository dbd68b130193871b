#pragma once

#include <QString>
#include <QTemporaryFile>

// A file written beside the file it is for, which it replaces only when committed: a fetch that
// fails, or whose result is refused, never costs what was there and leaves nothing behind. The
// partial file is made with mode 0600, kept on commit, and removed otherwise when this goes.
class tcPartialFile
{
public:
    explicit tcPartialFile(const QString& target);

    // Makes the partial file in the target's folder; false when it cannot be made there.
    [[nodiscard]] bool Open();
    // Where to write; empty before Open.
    QString Path() const { return m_partial.fileName(); }
    QString Target() const { return m_target; }
    // Puts the partial file in the target's place; false when it cannot.
    [[nodiscard]] bool Commit();

private:
    const QString m_target;
    QTemporaryFile m_partial;
};
