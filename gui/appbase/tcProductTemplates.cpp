/*
 * Reads small key=value files that each name a program, and builds argument lists from their
 * templates. LoadAll checks the folder, then passes each file through IsSafe and ReadTemplate into
 * an entry; Select filters the entries by device into a table, and Load does both in one call.
 * Nothing is cached here, so each load reads the folder again. Arguments works on its parameters
 * alone and starts nothing.
 */
#include "gui/appbase/tcProductTemplates.h"

#include "common/platform/AppDataFolder.h"
#include "gui/appbase/LogCategories.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {

// A template file is small; a bigger one is not read.
constexpr qint64 kMaxTemplateBytes = 64 * 1024;

struct tcTemplateFile
{
    QString vendor;
    QString product;
    QString exe;
    QString argTemplate;
};

// Cuts at the first '=' only, so "Template=-h=%2" yields "-h=%2". Spaces are kept, and a line
// without '=' comes back whole.
QString ValueOf(const QString& line)
{
    const int equals = line.indexOf(QLatin1Char('='));
    return equals < 0 ? line : line.mid(equals + 1);
}

bool ReadTemplate(const QString& path, tcTemplateFile& file)
{
    QFile input(path);
    // The size is tested first, so an oversized file is never opened.
    if (input.size() > kMaxTemplateBytes || !input.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream stream(&input);
    QString line;
    while (stream.readLineInto(&line)) {
        // Keys match by case-sensitive prefix; when one repeats, the last line wins, and a missing
        // one leaves its field empty without failing the file.
        if (line.startsWith(QLatin1String("Vendor")))
            file.vendor = ValueOf(line);
        else if (line.startsWith(QLatin1String("Product")))
            file.product = ValueOf(line);
        else if (line.startsWith(QLatin1String("Exe")))
            file.exe = ValueOf(line);
        else if (line.startsWith(QLatin1String("Template")))
            file.argTemplate = ValueOf(line);
    }
    return true;
}

} // namespace

tcProductTemplates::tcProductTemplates(const QString& folder) : m_folder(folder) {}

QString tcProductTemplates::DefaultFolder()
{
    return CommonAppDataFolder() + QStringLiteral("/Quillfaire/3rdParty");
}

bool tcProductTemplates::IsSafe(const QString& path)
{
    const QFileInfo info(path);
    // One of the two write bits is enough to refuse: mode 0664 fails, 0644 passes.
    if (!(info.permissions() & (QFileDevice::WriteGroup | QFileDevice::WriteOther)))
        return true;
    qCDebug(lcApp).noquote() << "Not used, group or others may write it:" << path;
    return false;
}

tcProgramTable tcProductTemplates::Load(const QString& vendor, const QString& product) const
{
    return Select(LoadAll(), vendor, product);
}

tcProductEntries tcProductTemplates::LoadAll() const
{
    tcProductEntries entries;
    const QDir folder(m_folder);
    if (!folder.exists() || !IsSafe(m_folder))
        return entries;
    const QStringList names = folder.entryList(
        {QStringLiteral("*.ini"), QStringLiteral("*.*.ini"), QStringLiteral("*.*.*.ini")},
        QDir::Files, QDir::Unsorted);
    for (const QString& name : names) {
        const QString path = folder.absoluteFilePath(name);
        tcTemplateFile file;
        // A rejected file is skipped alone; the rest are still read.
        if (!IsSafe(path) || !ReadTemplate(path, file))
            continue;
        entries.push_back({file.vendor, file.product, Label(name), {file.exe, file.argTemplate}});
    }
    return entries;
}

tcProgramTable tcProductTemplates::Select(const tcProductEntries& entries, const QString& vendor,
                                          const QString& product)
{
    tcProgramTable table;
    for (const tcProductEntry& entry : entries) {
        if (entry.vendor.compare(vendor, Qt::CaseInsensitive) == 0 &&
            entry.product.compare(product, Qt::CaseInsensitive) == 0)
            table[entry.label] = entry.program;
    }
    return table;
}

// "a.Panel.v2.ini" gives "Panel v2". The extension counts as a part, so "a.Panel.ini" gives "Panel
// ini".
QString tcProductTemplates::Label(const QString& fileName)
{
    const QStringList parts = fileName.split(QLatin1Char('.'));
    QString label;
    if (parts.size() > 1)
        label += parts[1];
    if (parts.size() > 2)
        label += QLatin1Char(' ') + parts[2];
    return label;
}

QStringList tcProductTemplates::Arguments(const QString& argTemplate,
                                          const tcLaunchRequest& request,
                                          const tcLaunchCredentials& credentials)
{
    QStringList arguments;
    // Split before filling, so a value with spaces stays one argument.
    for (const QString& word : argTemplate.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        QString text = word;
        if (word.startsWith(QLatin1Char('%'))) {
            bool isNumber = false;
            // The whole rest of the word must be a number: "%2" takes fields[1], while "%9" and
            // "%2:%5" stay as written.
            const int n = word.mid(1).toInt(&isNumber, 10);
            if (isNumber && n >= 1 && n <= int(request.fields.size()))
                text = request.fields[size_t(n - 1)];
            if (text.isEmpty())
                text = QStringLiteral("unknown");
        }
        arguments << text;
    }
    arguments << credentials.pass << credentials.key;
    return arguments;
}
