#pragma once

#include <QWidget>

class QProgressBar;

// A progress bar of 0..100 for a table cell: centred with a little room above and below, so that
// it does not fill the row from edge to edge. GUI thread.
class tcProgBarWidget : public QWidget
{
    Q_OBJECT

public:
    explicit tcProgBarWidget(QWidget* parent = nullptr);

    void SetValue(int percent);
    int Value() const;

private:
    QProgressBar* m_bar;
};
