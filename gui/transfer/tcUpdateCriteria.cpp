#include "gui/transfer/tcUpdateCriteria.h"

#include "gui/appbase/TrellTypeNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

namespace {

const QString kCriteriaDefaultVersion = QStringLiteral("1.7.15");
const QString kCriteriaDefaultRevision = QStringLiteral("Rev2");
const QString kCriteriaDefaultDisplay = QStringLiteral("LED");
const QString kCriteriaDefaultFpga = QStringLiteral("FPGA_G1");
const QString kCriteriaEmulated = QStringLiteral("EMULATED");

QString CriteriaPart(const char* keyword, const QString& value)
{
    return QStringLiteral("%1=\"%2\"").arg(QLatin1String(keyword), value);
}

} // namespace

tcUpdateCriteria::tcUpdateCriteria() : QObject(nullptr) {}

void tcUpdateCriteria::Clear()
{
    m_supportedTypes.clear();
    m_version.clear();
    m_silRevs.clear();
    m_display.clear();
    m_fpga.clear();
    m_releaseFile.clear();
}

int tcUpdateCriteria::ReadCriteria(const QString& path)
{
    Clear();
    m_version = kCriteriaDefaultVersion;
    m_silRevs << kCriteriaDefaultRevision;
    m_display = kCriteriaDefaultDisplay;
    m_fpga = kCriteriaDefaultFpga;

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return kUnreadable;
    if (!ReadFields(file))
        return kUnreadable;

    if (m_supportedTypes.isEmpty())
        m_supportedTypes << trell_model_name(1) << trell_model_name(2) << trell_model_name(5);

    m_releaseFile = FindReleaseFile(QFileInfo(path).absolutePath());
    return m_releaseFile.isEmpty() ? kNoReleaseFile : kValid;
}

bool tcUpdateCriteria::ReadFields(QIODevice& file)
{
    QXmlStreamReader reader(&file);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            // The reader never fetches an external subset, but it would expand declared internal
            // entities and leave declared external ones as references: a criteria file has no
            // use for either, so declaring any refuses the file.
            if (!reader.entityDeclarations().isEmpty())
                return false;
            break;
        case QXmlStreamReader::StartElement: {
            const QStringRef name = reader.name();
            if (name == QLatin1String("Version"))
                m_version = reader.readElementText();
            else if (name == QLatin1String("DisplaySupport"))
                m_display = reader.readElementText();
            else if (name == QLatin1String("FPGA"))
                m_fpga = reader.readElementText();
            else if (name == QLatin1String("TypeSupport"))
                m_supportedTypes << reader.readElementText();
            else if (name == QLatin1String("SilRev"))
                m_silRevs << reader.readElementText();
            break;
        }
        default:
            break;
        }
        if (reader.hasError())
            return false;
    }
    return !reader.hasError();
}

QString tcUpdateCriteria::FindReleaseFile(const QString& folder) const
{
    const QFileInfoList files = QDir(folder).entryInfoList(
        QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& file : files) {
        const QString suffix = file.suffix();
        if (suffix == QLatin1String("tgz") || suffix == QLatin1String("rbn") ||
            suffix == QLatin1String("zip"))
            return file.absoluteFilePath();
    }
    return {};
}

bool tcUpdateCriteria::SupportsType(const QString& modelName) const
{
    return m_supportedTypes.contains(modelName, Qt::CaseSensitive);
}

bool tcUpdateCriteria::MatchesRevision(const QString& swVersionText) const
{
    if (swVersionText.contains(kCriteriaEmulated, Qt::CaseSensitive))
        return true;
    for (const QString& revision : m_silRevs) {
        if (swVersionText.contains(revision, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool tcUpdateCriteria::MatchesDisplay(bool oled) const
{
    return m_display == (oled ? QLatin1String("OLED") : QLatin1String("LED"));
}

bool tcUpdateCriteria::MatchesFpga(bool g3) const
{
    return m_fpga.contains(QLatin1String("G3"), Qt::CaseInsensitive) == g3;
}

QString tcUpdateCriteria::ToString() const
{
    const QString separator = QStringLiteral(", ");
    return QStringList{CriteriaPart("Ver", m_version),
                       CriteriaPart("Rev", m_silRevs.join(separator)), CriteriaPart("FPGA", m_fpga),
                       CriteriaPart("Disp", m_display),
                       CriteriaPart("Types", m_supportedTypes.join(separator))}
        .join(QLatin1Char(' '));
}
