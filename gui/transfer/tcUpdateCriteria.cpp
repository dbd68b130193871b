/*
 * Reads one criteria document into text fields and lists, and answers whether a unit's model,
 * version text, display and FPGA fit them. ReadCriteria sets defaults, bounds the input, lets
 * ReadFields lay the file's elements over the defaults, and calls FindReleaseFile only after a
 * complete parse. The match methods and ToString just read what the fields hold, which after a
 * failed read can be defaults or a partial mix, so the result code has to be looked at first.
 */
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
    m_reason.clear();
}

int tcUpdateCriteria::ReadCriteria(const QString& path)
{
    Clear();
    m_version = kCriteriaDefaultVersion;
    // SilRev elements are appended to this entry, not put in its place: a file naming "Rev3"
    // leaves both "Rev2" and "Rev3" accepted.
    m_silRevs << kCriteriaDefaultRevision;
    m_display = kCriteriaDefaultDisplay;
    m_fpga = kCriteriaDefaultFpga;

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return kUnreadable;
    // A large file is refused by its size, unread; a device or a growing file need not keep to
    // the size it reports, so one byte past the limit is read, and never more.
    const qint64 size = file.size();
    const QByteArray document = size > kMaxFileBytes ? QByteArray() : file.read(kMaxFileBytes + 1);
    if (size > kMaxFileBytes || document.size() > kMaxFileBytes) {
        // One multi-argument fill: a path holding "%2" stays as it is.
        m_reason = QStringLiteral("Criteria file %1 is larger than %2 bytes")
                       .arg(path, QString::number(kMaxFileBytes));
        return kUnreadable;
    }
    if (!ReadFields(document, path))
        return kUnreadable;

    // Filled in after the parse, unlike the other defaults, so that a file's own types replace the
    // three models. A TypeSupport element with empty text still counts as an entry and keeps the
    // defaults out.
    if (m_supportedTypes.isEmpty())
        m_supportedTypes << trell_model_name(1) << trell_model_name(2) << trell_model_name(5);

    // The absolute folder makes the found path absolute, so it does not depend on the working
    // directory later.
    m_releaseFile = FindReleaseFile(QFileInfo(path).absolutePath());
    return m_releaseFile.isEmpty() ? kNoReleaseFile : kValid;
}

bool tcUpdateCriteria::ReadFields(const QByteArray& document, const QString& path)
{
    QXmlStreamReader reader(document);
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
            // A recognised element either replaces one field or adds to one list.
            const QStringRef name = reader.name();
            // Elements are recognised by local name, also when nested in unrecognised ones. When
            // Version, DisplaySupport or FPGA is repeated, the last one wins.
            QString* const field = name == QLatin1String("Version")          ? &m_version
                                   : name == QLatin1String("DisplaySupport") ? &m_display
                                   : name == QLatin1String("FPGA")           ? &m_fpga
                                                                             : nullptr;
            QStringList* const list = name == QLatin1String("TypeSupport") ? &m_supportedTypes
                                      : name == QLatin1String("SilRev")    ? &m_silRevs
                                                                           : nullptr;
            if (field == nullptr && list == nullptr)
                break;
            const QString element = name.toString(); // `name` goes stale as the reader moves on
            // Reads on to the closing tag and raises an error at a child element. The text is kept
            // untrimmed, which matters to the exact comparisons in SupportsType and
            // MatchesDisplay.
            const QString text = reader.readElementText();
            if (reader.hasError())
                return false;
            if (text.size() > kMaxElementChars) {
                m_reason =
                    QStringLiteral("Criteria file %1: element %2 holds more than %3 characters")
                        .arg(path, element, QString::number(kMaxElementChars));
                return false;
            }
            if (field != nullptr)
                *field = text;
            else
                list->append(text);
            break;
        }
        default:
            break;
        }
        // Catches malformed input outside the recognised elements, including an empty or truncated
        // document, which the reader reports as an error.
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
        // The suffix is the part after the last dot and is compared by case: "a.tar.gz" gives "gz"
        // and "a.ZIP" gives "ZIP", and neither is taken.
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
    // An entry may stand anywhere in the text, so "Rev2" fits "1.7 rev2" as well as "REV21".
    for (const QString& revision : m_silRevs) {
        if (swVersionText.contains(revision, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool tcUpdateCriteria::MatchesDisplay(bool oled) const
{
    // The field is compared whole, so a value other than "OLED" or "LED" fits neither kind of
    // display.
    return m_display == (oled ? QLatin1String("OLED") : QLatin1String("LED"));
}

bool tcUpdateCriteria::MatchesFpga(bool g3) const
{
    // Both sides must agree: "FPGA_G1" holds no "G3" and fits only units without the G3 flag,
    // while "FPGA_G3" fits only units with it.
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
