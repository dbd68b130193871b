/*
 * Opens the chosen path for text, emptying an existing file at the open and not at the first
 * write; just the not-plain result brings up a box here.
 */
#include "gui/widgets/ChosenSaveFile.h"

#include "gui/widgets/tcAsker.h"

tcPlainFile::teOpen OpenChosenSaveFile(QWidget* parent, const QString& caption, QFile& file,
                                       const QString& path)
{
    const tcPlainFile::teOpen opened =
        OpenPlainFile(file, path, QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text);
    if (opened == tcPlainFile::teOpen::kNotPlain)
        static_cast<void>(
            Asker().Box(tcAsker::teBox::Warning, parent, caption, NotPlainSaveText(path)));
    return opened;
}
