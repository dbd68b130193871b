/*
 * Draws a state picture over an ordinary push button. The pictures are loaded once into pixmaps,
 * and each paint picks one by the enabled and checked state.
 */
#include "gui/widgets/tcVMixBtn.h"

#include "common/core/SharedHelpers.h"

#include <QPainter>

QString VMixPicture(const char* file)
{
    return ResourcePath(QLatin1String(file), QStringLiteral(":/Resources"));
}

tcVMixBtn::tcVMixBtn(QWidget* parent) : tcVMixBtn(QString(), parent) {}

tcVMixBtn::tcVMixBtn(const QString& text, QWidget* parent) : QPushButton(text, parent)
{
    SetPixmaps(VMixPicture("vmixFaderOn.png"), VMixPicture("vmixFaderOff.png"),
               VMixPicture("vmixFaderDis.png"));
}

void tcVMixBtn::SetPixmaps(const QString& checked, const QString& unchecked,
                           const QString& disabled)
{
    // A path that cannot be loaded still replaces the picture, with a null pixmap; nothing is then
    // drawn and the plain button shows.
    const auto load = [](QPixmap& picture, const QString& path) {
        if (!path.isEmpty())
            picture = QPixmap(path);
    };
    load(m_checked, checked);
    load(m_unchecked, unchecked);
    load(m_disabled, disabled);
    update();
}

const QPixmap& tcVMixBtn::ShownPixmap() const
{
    if (!isEnabled())
        return m_disabled;
    return isChecked() ? m_checked : m_unchecked;
}

void tcVMixBtn::paintEvent(QPaintEvent* event)
{
    QPushButton::paintEvent(event);
    QPainter painter(this);
    // Drawing into rect() stretches the picture to the button's size.
    painter.drawPixmap(rect(), ShownPixmap());
}
