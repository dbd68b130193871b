#pragma once

#include <QDialog>

// The base of every page of the main window's tab sets. A page is a dialog embedded in a tab:
// Escape (reject) must leave it in place rather than hide it.
class tcK7TabDialog : public QDialog
{
    Q_OBJECT

public:
    explicit tcK7TabDialog(QWidget* parent = nullptr);
    ~tcK7TabDialog() override;

public slots:
    void reject() override;
};
