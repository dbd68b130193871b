/*
 * Reads a preference picture through a chain of checks, cheapest first: the path, the kind of
 * file, the format, the size in the header, and only then the pixels. Each check that fails ends
 * in a null image, so callers test for that alone; the log names the reason for some of them.
 */
#include "gui/widgets/PreferenceImage.h"

#include "common/platform/PlainFile.h"
#include "gui/appbase/LogCategories.h"

#include <QByteArrayList>
#include <QFile>
#include <QImageReader>
#include <QSize>

namespace {

void NotShown(const QString& path, const QString& why)
{
    qCWarning(lcApp).noquote() << QStringLiteral("Image %1 not shown: %2").arg(path, why);
}

} // namespace

QImage ReadPreferenceImage(const QString& path)
{
    if (path.isEmpty())
        return {};
    QFile file;
    if (path.startsWith(QLatin1Char(':'))) {
        // The default pictures are the program's resources, read from memory.
        file.setFileName(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
    } else {
        switch (OpenPlainFile(file, path)) {
        case tcPlainFile::teOpen::kOpened:
            break;
        case tcPlainFile::teOpen::kCannotOpen:
            return {};
        case tcPlainFile::teOpen::kNotPlain:
            NotShown(path, QStringLiteral("it is not a plain file"));
            return {};
        }
    }
    QImageReader reader(&file);
    // A QFile brings its name along, and by default the reader lets the suffix steer the choice of
    // decoder; here the content alone decides.
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    if (format.isEmpty())
        return {};
    if (!QByteArrayList{"png", "jpeg", "xpm"}.contains(format)) {
        NotShown(path, QStringLiteral("its format %1 is not PNG, JPEG or XPM")
                           .arg(QString::fromLatin1(format)));
        return {};
    }
    // Each of these formats gives its size in its header; a file that gives none is not shown.
    const QSize size = reader.size();
    if (!size.isValid())
        return {};
    // Multiplied in 64 bits, as 65536 x 65536 would overflow an int. The limit itself passes: 8192
    // x 4096 is exactly 2^25, 8192 x 4097 is refused.
    if (qint64(size.width()) * size.height() > kMaxImagePixels) {
        NotShown(path, QStringLiteral("%1 x %2 pixels, more than the limit of %3")
                           .arg(QString::number(size.width()), QString::number(size.height()),
                                QString::number(kMaxImagePixels)));
        return {};
    }
    return reader.read();
}
