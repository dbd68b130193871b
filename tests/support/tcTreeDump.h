#pragma once

#include <QStringList>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

// A check tree as a person reads it: one line per item, indented two spaces a level, its state
// letter in the first column (C checked, P partly, U unchecked), its text, and "(off)" for a
// disabled item.
inline QString TreeDump(const QTreeWidget& tree)
{
    QStringList lines;
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(&tree)); *it != nullptr; ++it) {
        int depth = 0;
        for (const QTreeWidgetItem* up = (*it)->parent(); up != nullptr; up = up->parent())
            ++depth;
        lines << QString(depth * 2, ' ') + "UPC"[(*it)->checkState(0)] + ' ' + (*it)->text(0) +
                     ((*it)->isDisabled() ? " (off)" : "");
    }
    return lines.join('\n');
}
