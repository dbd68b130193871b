// ClipboardOffer <format> <value> [<format> <value>...]
// Puts one payload with every given format on the clipboard at once, as another program of the
// desktop would, says "offered" on standard output and serves it until another client takes the
// clipboard over or the program is terminated. (xclip serves one format per call.)
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.isEmpty() || arguments.size() % 2 != 0) {
        std::fprintf(stderr, "usage: ClipboardOffer <format> <value> [<format> <value>...]\n");
        return 2;
    }
    auto* payload = new QMimeData;
    for (int i = 0; i < arguments.size(); i += 2)
        payload->setData(arguments.at(i), arguments.at(i + 1).toUtf8());
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setMimeData(payload);
    QObject::connect(clipboard, &QClipboard::dataChanged, &app, [clipboard] {
        if (!clipboard->ownsClipboard())
            QCoreApplication::quit();
    });
    std::printf("offered\n");
    std::fflush(stdout);
    return app.exec();
}
