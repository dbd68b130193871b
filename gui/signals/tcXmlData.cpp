/*
 * Supplies the XML file classes with a source to read, either a named file or a byte buffer, and
 * with whole-document writing. Loading from a buffer turns on memory mode, in which writes succeed
 * without touching the disk, until SetFileName names a file again.
 */
#include "gui/signals/tcXmlData.h"

#include "gui/appbase/LogCategories.h"

#include <cstdio>

void tcXmlData::SetFileName(const char* path)
{
    // A null path becomes an empty name, which Flush refuses with -1.
    m_fileName = path != nullptr ? path : "";
    m_buffer.clear();
    m_readPosition = 0;
    m_memoryMode = false;
}

QByteArray tcXmlData::BuildDocument() const
{
    return QByteArray(kDeclaration);
}

int tcXmlData::SaveTo(const std::string& /*slotName*/)
{
    // Backups are off in every file class, so the slot is always the file itself.
    return Flush();
}

int tcXmlData::Flush()
{
    qCDebug(lcApp, "Flushing database: %s", m_fileName.c_str());
    if (m_fileName.empty())
        return -1;
    if (m_memoryMode)
        return 0;
    if (WriteFileAtomically(m_fileName, BuildDocument()) != 0) {
        qCWarning(lcApp, "Error creating config file %s", m_fileName.c_str());
        return -1;
    }
    return 0;
}

int tcXmlData::WriteDocument(const QByteArray& bytes)
{
    if (m_memoryMode)
        return 0;
    // Only the bytes before the first null byte are written; without one, indexOf gives -1 and the
    // whole array goes out.
    const int end = bytes.indexOf('\0');
    return WriteFileAtomically(m_fileName, end < 0 ? bytes : bytes.left(end));
}

int tcXmlData::LoadFromBytes(const QByteArray& bytes)
{
    return LoadFromBuffer(std::vector<char>(bytes.begin(), bytes.end()));
}

int tcXmlData::LoadFile(const QString& path)
{
    SetFileName(path.toLocal8Bit().constData());
    return tcXmlDatabase::Load();
}

int tcXmlData::LoadFromBuffer(const std::vector<char>& bytes)
{
    // A placeholder that keeps the name from being empty, so Flush gets past its name check and
    // returns 0.
    m_fileName = "<buffer>";
    m_buffer = bytes;
    m_readPosition = 0;
    m_memoryMode = true;
    return tcXmlDatabase::Load();
}

int tcXmlData::DeleteFile()
{
    return std::remove(m_fileName.c_str());
}
