#pragma once

#include "gui/transfer/dialogs/tcSysUpdateFiles.h"
#include "tests/support/tcFindChild.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

// Runs the update dialog modally until its summary shows, then answers the reboot question with
// Yes as a person would; `question` gets the question's text. The dialog's result.
inline int AnswerRebootYes(tcSysUpdateFiles& update, QString& question)
{
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, &update, [&update, &question] {
        if (!update.SummaryShown() || !question.isEmpty())
            return;
        question = Child<QLabel>(update, "buttonLabel")->text();
        QTest::mouseClick(Child<QPushButton>(update, "yesButton"), Qt::LeftButton);
    });
    answer.start(10);
    return update.exec();
}
