#include <QSettings>

// A layout store of the main window opens the registry itself.
QSettings Registry()
{
    return QSettings(QStringLiteral("Quillfaire"), QStringLiteral("K7"));
}
