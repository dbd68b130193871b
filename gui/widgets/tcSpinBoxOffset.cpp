/*
 * Blocks typing into the spin box by locking its inner line edit.
 */
#include "gui/widgets/tcSpinBoxOffset.h"

#include <QLineEdit>

tcSpinBoxOffset::tcSpinBoxOffset(QWidget* parent) : QSpinBox(parent)
{
    lineEdit()->setReadOnly(true);
    lineEdit()->setEnabled(false);
}
