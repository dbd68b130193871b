#include "gui/transfer/tcReleaseListing.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

namespace {

QString LongLine()
{
    return QStringLiteral("Archive listing line longer than %1 bytes")
        .arg(tcReleaseListing::kMaxLineBytes);
}

QString ListingMemberRefused(const QString& name, const QString& why)
{
    return QStringLiteral("Archive member \"%1\" refused: %2").arg(name.left(200), why);
}

// The variant folder a member lies in: the first component of its path, "." and empty components
// left out; empty for a file at the top level, which the search never looks at.
QString ListingVariant(const QString& name, bool folder)
{
    QStringList parts = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    parts.removeAll(QStringLiteral("."));
    if (parts.isEmpty() || (parts.size() == 1 && !folder))
        return QString();
    return parts.first();
}

} // namespace

tcReleaseListing::tcReleaseListing(const QString& workFolder, qint64 maxMemberBytes)
    : m_workFolder(workFolder), m_maxMemberBytes(maxMemberBytes)
{}

bool tcReleaseListing::Take(const QByteArray& bytes, bool atEnd)
{
    if (!m_refusal.isEmpty())
        return false;
    m_tail += bytes;
    int start = 0;
    while (m_refusal.isEmpty()) {
        int end = m_tail.indexOf('\n', start);
        if (end < 0 && atEnd && start < m_tail.size())
            end = m_tail.size();
        if (end < 0)
            break;
        // A line is refused by its length alone, whether or not it came whole.
        m_refusal = end - start > kMaxLineBytes
                        ? LongLine()
                        : Judge(QString::fromUtf8(m_tail.constData() + start, end - start));
        start = end + 1;
    }
    m_tail.remove(0, qMin(start, m_tail.size()));
    if (m_refusal.isEmpty() && m_tail.size() > kMaxLineBytes)
        m_refusal = LongLine();
    if (!m_refusal.isEmpty())
        m_tail.clear();
    return m_refusal.isEmpty();
}

// The line is read strictly: its date and time must stand where expected, so that an odd line can
// never shift a dangerous name into a harmless-looking one. The size column is a file's whole
// size, holes of a sparse member included, which is what unpacking and hashing it cost.
QString tcReleaseListing::Judge(const QString& line)
{
    static const QRegularExpression form(
        QStringLiteral(R"(^(\S)\S*\s+\S+\s+(\S+)\s+-?\d+-\d\d-\d\d \d\d:\d\d(?::\d\d)? (.*)$)"));
    const QRegularExpressionMatch m = form.match(line);
    if (!m.hasMatch() || m.captured(3).isEmpty()) {
        return QStringLiteral("Archive listing line \"%1\" not understood").arg(line.left(200));
    }
    const QString type = m.captured(1);
    const QString name = m.captured(3);
    const bool folder = type == QLatin1String("d");
    bool sized = false;
    const qint64 size = m.captured(2).toLongLong(&sized);
    // Escaped, the name is never shorter than its bytes on disk.
    QString inWorkFolder = m_workFolder + QLatin1Char('/') + name;
    while (inWorkFolder.endsWith(QLatin1Char('/')))
        inWorkFolder.chop(1);
    const int pathBytes = QFile::encodeName(inWorkFolder).size();
    if (type != QLatin1String("-") && !folder)
        return ListingMemberRefused(name, QStringLiteral("not a plain file or folder"));
    if (name.startsWith(QLatin1Char('/')))
        return ListingMemberRefused(name, QStringLiteral("absolute path"));
    if (name.split(QLatin1Char('/')).contains(QStringLiteral("..")))
        return ListingMemberRefused(name, QStringLiteral("\"..\" in its path"));
    if (!sized || size < 0) {
        // Also a size too large for 64 bits.
        return ListingMemberRefused(
            name, QStringLiteral("size \"%1\" not understood").arg(m.captured(2).left(40)));
    }
    if (size > m_maxMemberBytes) {
        return ListingMemberRefused(name,
                                    QStringLiteral("%1 bytes, more than the limit of %2 bytes")
                                        .arg(size)
                                        .arg(m_maxMemberBytes));
    }
    if (pathBytes > kMaxPathBytes) {
        return ListingMemberRefused(
            name, QStringLiteral("its path in the work folder is %1 bytes, more than the limit "
                                 "of %2 bytes")
                      .arg(pathBytes)
                      .arg(kMaxPathBytes));
    }
    if (++m_members > kMaxMembers)
        return QStringLiteral("Archive refused: more than the limit of %1 members")
            .arg(kMaxMembers);
    const QString variant = ListingVariant(name, folder);
    if (!variant.isEmpty())
        m_variants.insert(variant);
    if (m_variants.size() > kMaxVariants) {
        return QStringLiteral("Archive refused: more than the limit of %1 variant folders")
            .arg(kMaxVariants);
    }
    return QString();
}
