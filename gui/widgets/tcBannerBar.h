#pragma once

#include <QPixmap>
#include <QString>
#include <QToolBar>

class QLabel;

// The main window's tool bar over the banner: the left and right pictures at their own size and
// the centre picture stretched between them. The actions start right of the left picture.
class tcBannerBar : public QToolBar
{
    Q_OBJECT

public:
    explicit tcBannerBar(const QString& title, QWidget* parent = nullptr);
    ~tcBannerBar() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_left;
    QPixmap m_centre;
    QPixmap m_right;
    QLabel* m_spacer;
};
