/*
 * Swallows reject by not passing it to QDialog, so Escape hides nothing.
 */
#include "gui/widgets/tcK7TabDialog.h"

tcK7TabDialog::tcK7TabDialog(QWidget* parent) : QDialog(parent) {}

tcK7TabDialog::~tcK7TabDialog() = default;

void tcK7TabDialog::reject() {}
