#include "gui/config/tcPartialFile.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

tcPartialFile::tcPartialFile(const QString& target)
    : m_target(QFileInfo(target).absoluteFilePath()),
      m_partial(m_target + QStringLiteral(".XXXXXX.part"))
{}

bool tcPartialFile::Open()
{
    if (!m_partial.open())
        return false;
    // Only its name is needed: writers open it again for each piece.
    m_partial.close();
    return true;
}

bool tcPartialFile::Commit()
{
    // Unlike QFile::rename, rename(2) replaces an existing target in one step.
    if (std::rename(QFile::encodeName(m_partial.fileName()).constData(),
                    QFile::encodeName(m_target).constData()) != 0)
        return false;
    m_partial.setAutoRemove(false);
    return true;
}
