#include <QSettings>

QSettings Registry();
void Read(const QSettings& settings);

void Open(const QString& path)
{
    Read(QSettings(QStringLiteral("Quillfaire"), QStringLiteral("K7")));
    QSettings ini(path, QSettings::IniFormat);
    auto store = std::make_unique<QSettings>("a.ini", QSettings::IniFormat);
    // QSettings("in a comment") is no store, nor "QSettings(x)" in a text.
    Print("QSettings(x)");
    const QSettings registry = Registry();
}
