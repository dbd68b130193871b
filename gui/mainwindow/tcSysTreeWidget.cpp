#include "gui/mainwindow/tcSysTreeWidget.h"

tcSysTreeWidget::tcSysTreeWidget(QWidget* parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("tcSysTreeWidget"));
}
