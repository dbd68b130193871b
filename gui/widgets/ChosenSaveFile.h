#pragma once

#include "common/platform/PlainFile.h"

#include <QFile>
#include <QString>

class QWidget;

// Opens the file the operator chose in a save dialog for a text save that replaces it. A name that
// is not a plain file (a FIFO would hold the window in its open) is refused with a warning box
// titled `caption`, naming the file; any other failure is the caller's to report or pass over.
[[nodiscard]] tcPlainFile::teOpen OpenChosenSaveFile(QWidget* parent, const QString& caption,
                                                     QFile& file, const QString& path);
