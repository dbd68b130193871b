#pragma once

#include "gui/signals/tcXmlDatabase.h"

#include <QByteArray>
#include <QString>

#include <string>
#include <vector>

// The base of the concrete file classes: their file name, their whole document as bytes, and the
// reads from memory. A file class supplies the element table, BuildDocument, Clear and an override
// of Load that names its file first.
class tcXmlData : public tcXmlDatabase
{
public:
    static constexpr const char* kDeclaration =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

    // Names the file and leaves memory mode.
    void SetFileName(const char* path);

    // The whole document; the declaration line alone here.
    [[nodiscard]] virtual QByteArray BuildDocument() const;
    // Replaces the file with BuildDocument; 0, or -1 when there is no name or it cannot be
    // written. Memory mode writes nothing.
    [[nodiscard]] virtual int Flush();
    // Replaces the file with `bytes` up to their first zero byte; 0, or -1 when it cannot be
    // written. Memory mode writes nothing.
    [[nodiscard]] virtual int WriteDocument(const QByteArray& bytes);
    [[nodiscard]] virtual int LoadFromBytes(const QByteArray& bytes);
    [[nodiscard]] virtual int LoadFile(const QString& path);
    // Reads the document from a copy of `bytes`; no file is read or written until SetFileName.
    [[nodiscard]] virtual int LoadFromBuffer(const std::vector<char>& bytes);
    // The C library's result of removing the file.
    [[nodiscard]] virtual int DeleteFile();
    virtual void Clear() {}

protected:
    [[nodiscard]] int SaveTo(const std::string& slotName) override;
    void Reset() override {}
};
