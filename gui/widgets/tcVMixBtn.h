#pragma once

#include <QPixmap>
#include <QPushButton>

// A push button that shows one of three pictures over its whole face: the disabled one while it is
// disabled, else the checked or the unchecked one. The button is painted first, so focus and
// press still show where a picture leaves them visible. Starts with the mixer fader's on-switch
// pictures. GUI thread only.
class tcVMixBtn : public QPushButton
{
    Q_OBJECT

public:
    explicit tcVMixBtn(QWidget* parent = nullptr);
    explicit tcVMixBtn(const QString& text, QWidget* parent = nullptr);

    // Each non-empty path replaces its picture; an empty one keeps the current picture.
    void SetPixmaps(const QString& checked, const QString& unchecked, const QString& disabled);

    // The picture the button shows in its present state.
    [[nodiscard]] const QPixmap& ShownPixmap() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_checked;
    QPixmap m_unchecked;
    QPixmap m_disabled;
};

// The path of a picture of the program's resources, as every mixer control names its pictures.
[[nodiscard]] QString VMixPicture(const char* file);
