#pragma once

#include <QString>

class QWidget;
class tcPrefManager;

// The application's style sheet, switched on and off by the "UseStyleSheet" preference: the file
// of the brand from the folder "styles" under the current directory, or "NoStyle.qss" when off.
// GUI thread only.
class tcStyleSheets
{
public:
    enum class teRead {
        Read,
        // No such file: the application goes without style sheet.
        Missing,
        // The file is there but does not read, or holds a NUL: the current style stays.
        Unusable
    };

    // "VXQStyle.qss" or "K7Style.qss" by brand when on, "NoStyle.qss" when off.
    static QString file_name(bool on, bool secondBrand);
    // The file's text as Latin-1; a failure is warned about with its reason.
    [[nodiscard]] static teRead read_style_sheet(const QString& path, QString& text);

    // `window` shows the wait cursor meanwhile; `prefs` may be null. When the preference differs
    // it is stored and the preference manager tells its listeners, the window among them.
    static void apply(bool on, QWidget& window, tcPrefManager* prefs, bool secondBrand);
};
