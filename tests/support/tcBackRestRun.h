#pragma once

#include "tests/support/WaitUntil.h"
#include "tests/support/tcFindChild.h"

#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <QTreeWidget>

// What the progress dialog of a backup or restore of all units showed once its run had ended.
struct tcBackRestShown
{
    QString title;
    // Each top-level line of the results, then its children each after a tab.
    QStringList lines;
    // The current step ("Backup Complete"...), the bar as "<value> of <maximum>" and the note
    // under the results.
    QString step;
    QString bar;
    QString note;
};

// Runs the dialog as the operator sees it through, as the asker's handler of the page's dialog:
// its own exec starts the run; once OK is enabled, what it shows is kept in `shown` and OK closes
// it. A run that does not end within `waitMs` is closed with -1, so the test fails rather than
// hang. Header only, as the test support library has no widgets.
inline int RunBackRestToTheEnd(QDialog& dialog, tcBackRestShown& shown, int waitMs)
{
    QTimer::singleShot(0, &dialog, [&dialog, &shown, waitMs] {
        auto* ok = Child<QPushButton>(dialog, "pushButton_Ok");
        if (!WaitUntil([ok] { return ok->isEnabled(); }, waitMs)) {
            dialog.done(-1);
            return;
        }
        shown = tcBackRestShown();
        shown.title = dialog.windowTitle();
        const auto* tree = Child<QTreeWidget>(dialog, "treeWidget_results");
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* top = tree->topLevelItem(i);
            shown.lines << top->text(0);
            for (int j = 0; j < top->childCount(); ++j)
                shown.lines << QLatin1Char('\t') + top->child(j)->text(0);
        }
        shown.step = Child<QLabel>(dialog, "label_msgUpdate")->text();
        const auto* bar = Child<QProgressBar>(dialog, "progressBar_total");
        shown.bar = QStringLiteral("%1 of %2").arg(bar->value()).arg(bar->maximum());
        shown.note = Child<QLabel>(dialog, "label_result_extra_text")->text();
        ok->click();
    });
    return dialog.exec();
}
