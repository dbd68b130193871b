#include "gui/app/tcStartOptions.h"

#include <QFileInfo>

#include <functional>

namespace {

// One walk over the arguments as each reader of the command line makes it: an option `take`
// accepts with a following argument consumes that argument; other arguments are looked at alone.
// The brand, the folders and the flags are read in separate walks, so that one reader's value is
// still an option to another ("-force -data /x" sets both the brand and the folder).
void Walk(const QStringList& arguments,
          const std::function<bool(const QString& option, const QString& value)>& take,
          const std::function<void(const QString& argument)>& flag = {})
{
    for (int i = 0; i < arguments.size(); ++i) {
        if (i + 1 < arguments.size() && take(arguments.at(i), arguments.at(i + 1)))
            ++i;
        else if (flag)
            flag(arguments.at(i));
    }
}

} // namespace

tcStartOptions tcStartOptions::Parse(const QStringList& arguments)
{
    tcStartOptions options;
    bool forced = false;
    Walk(arguments, [&](const QString& option, const QString& value) {
        if (option != QLatin1String("-force"))
            return false;
        forced = true;
        options.secondBrand = value == QLatin1String("vxq");
        return true;
    });
    if (!forced && !arguments.isEmpty())
        options.secondBrand =
            QFileInfo(arguments.first()).baseName().contains(QLatin1String("VXQ"));

    Walk(arguments, [&](const QString& option, const QString& value) {
        if (option == QLatin1String("-data")) {
            options.dataFolder = value;
            return true;
        }
        if (option == QLatin1String("-engineering")) {
            options.engineering = value.toInt() != 0;
            return true;
        }
        return false;
    });

    Walk(
        arguments,
        // The preferences take the folder from this walk; it skips the folder, which is no flag.
        [](const QString& option, const QString&) { return option == QLatin1String("-data"); },
        [&](const QString& argument) {
            if (argument == QLatin1String("-mcast-relaxed"))
                options.mcastRelaxed = true;
            else if (argument == QLatin1String("-showSigGroupSurfInt"))
                options.showSigGroupSurfInt = true;
        });
    return options;
}

QString tcStartOptions::ApplicationName() const
{
    return secondBrand ? QStringLiteral("VX&Q Helmsview") : QStringLiteral("Telvinet-IP Helmsview");
}
