#include "gui/widgets/PreferenceImage.h"

#include "gui/appbase/LogCategories.h"

#include <QImageReader>
#include <QSize>

QImage ReadPreferenceImage(const QString& path)
{
    if (path.isEmpty())
        return {};
    QImageReader reader(path);
    // Every format the preferences offer gives its size in its header; a file that gives none is
    // not shown.
    const QSize size = reader.size();
    if (!size.isValid())
        return {};
    if (qint64(size.width()) * size.height() > kMaxImagePixels) {
        qCWarning(lcApp).noquote()
            << QStringLiteral("Image %1 not shown: %2 x %3 pixels, more than the limit of %4")
                   .arg(path, QString::number(size.width()), QString::number(size.height()),
                        QString::number(kMaxImagePixels));
        return {};
    }
    return reader.read();
}
