#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <map>
#include <vector>

// What a device tab asks to launch: the texts of the placeholders "%1" to "%7" of a template.
struct tcLaunchRequest
{
    // Index n - 1 holds "%n": 1 name, 2 IP address, 3 product, 4 vendor, 5 port, 6 id, 7 free.
    std::array<QString, 7> fields;

    const QString& vendor() const { return fields[3]; }
    const QString& product() const { return fields[2]; }
};

// The two texts appended to every command line, from the program's settings.
struct tcLaunchCredentials
{
    QString pass = QStringLiteral("\"Sand\" PW");
    QString key = QStringLiteral("Mend Part");
};

// A program of another maker and the argument template of the file that named it.
struct tcProductProgram
{
    QString path;
    QString argTemplate;
};

// Labels in order, each with its program.
using tcProgramTable = std::map<QString, tcProductProgram>;

// What one template file names: the device it is for, its label and its program.
struct tcProductEntry
{
    QString vendor;
    QString product;
    QString label;
    tcProductProgram program;
};
using tcProductEntries = std::vector<tcProductEntry>;

// The template files of other makers' programs in one folder ("Vendor", "Product", "Exe" and
// "Template" lines) and the command lines built from them. Only a folder and files that neither
// group nor others may write are used: a template names a program to run.
class tcProductTemplates
{
public:
    explicit tcProductTemplates(const QString& folder);

    // "<Common AppData>/Quillfaire/3rdParty".
    [[nodiscard]] static QString DefaultFolder();

    // The programs of the files whose vendor and product match, regardless of case; a label met
    // again takes the later file's program. Empty when the folder is missing or not safe.
    [[nodiscard]] tcProgramTable Load(const QString& vendor, const QString& product) const;
    // Every template file of the folder that is safe and readable, in reading order; empty when
    // the folder is missing or not safe.
    [[nodiscard]] tcProductEntries LoadAll() const;
    // The programs of `entries` for the vendor and product, as Load gives them from the folder.
    [[nodiscard]] static tcProgramTable Select(const tcProductEntries& entries,
                                               const QString& vendor, const QString& product);
    const QString& Folder() const { return m_folder; }

    // The label of a template file: the second and third dot-separated parts of its name.
    [[nodiscard]] static QString Label(const QString& fileName);
    // The template's words with "%1" to "%7" filled ("unknown" for an empty field), other words
    // unchanged, then the pass and the key.
    [[nodiscard]] static QStringList Arguments(const QString& argTemplate,
                                               const tcLaunchRequest& request,
                                               const tcLaunchCredentials& credentials);
    // Neither group nor others may write the file or folder; a trace tells when they may.
    [[nodiscard]] static bool IsSafe(const QString& path);

private:
    QString m_folder;
};
