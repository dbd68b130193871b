#pragma once

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

// A template folder of other makers' programs, as safe as the launcher wants it (only the owner
// may write), and a program that records the arguments it was started with, one a line, in
// "args.txt" beside it. Header only.
class tcLaunchTemplateFolder
{
public:
    static constexpr QFile::Permissions kOwnerFile = QFile::ReadOwner | QFile::WriteOwner;
    static constexpr QFile::Permissions kOwnerProgram = kOwnerFile | QFile::ExeOwner;

    tcLaunchTemplateFolder()
    {
        for (const char* folder : {"Quillfaire", "Quillfaire/3rdParty", "bin"}) {
            m_ok = m_ok && QDir(m_root.path()).mkdir(folder) &&
                   QFile::setPermissions(m_root.filePath(folder), kOwnerProgram);
        }
        m_ok =
            m_ok && Write(Program(),
                          "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > args.tmp\n"
                          "mv args.tmp args.txt\n",
                          kOwnerProgram);
    }

    // The folder and the recording program were made.
    bool IsValid() const { return m_root.isValid() && m_ok; }
    // The program's common data folder when the template folder is the program's own.
    QString Root() const { return m_root.path(); }
    QString Templates() const { return m_root.filePath("Quillfaire/3rdParty"); }
    QString Program() const { return m_root.filePath("bin/desk tool.sh"); }
    QString ArgsFile() const { return m_root.filePath("bin/args.txt"); }

    static bool Write(const QString& path, const QByteArray& text, QFile::Permissions permissions)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() &&
               file.setPermissions(permissions);
    }
    // A template file `name` naming `exe` (the recording program when empty) for the device.
    bool AddTemplate(const QString& name, const QByteArray& vendor, const QByteArray& product,
                     const QByteArray& argTemplate, QByteArray exe = {}) const
    {
        if (exe.isEmpty())
            exe = Program().toUtf8();
        return Write(Templates() + "/" + name,
                     "Vendor=" + vendor + "\nProduct=" + product + "\nExe=" + exe +
                         "\nTemplate=" + argTemplate + "\n",
                     kOwnerFile);
    }
    bool RemoveTemplate(const QString& name) const
    {
        return QFile::remove(Templates() + "/" + name);
    }

    // The arguments the program recorded, once it has run (empty when it did not within 5 s).
    QStringList RecordedArgs() const
    {
        if (!QTest::qWaitFor([this] { return QFile::exists(ArgsFile()); }, 5000))
            return {};
        QFile args(ArgsFile());
        if (!args.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(args.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    bool Ran() const { return QFile::exists(ArgsFile()); }

private:
    QTemporaryDir m_root;
    bool m_ok = true;
};
