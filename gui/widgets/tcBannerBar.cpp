/*
 * Paints a three-part banner behind a tool bar whose height is fixed to the left picture's.
 */
#include "gui/widgets/tcBannerBar.h"

#include "common/core/SharedHelpers.h"
#include "gui/widgets/ProgramImages.h"

#include <QLabel>
#include <QPainter>

namespace {

QPixmap Banner(const char* file)
{
    // The program's images must be registered before a pixmap can load from the resource path.
    InitProgramImages();
    return QPixmap(ResourcePath(QLatin1String(file), QStringLiteral(":/Resources")));
}

} // namespace

tcBannerBar::tcBannerBar(const QString& title, QWidget* parent)
    : QToolBar(title, parent), m_left(Banner("headerLeft.png")),
      m_centre(Banner("headerCenter.png")), m_right(Banner("headerRght.png")),
      m_spacer(new QLabel(this))
{
    setMinimumHeight(m_left.height());
    setMaximumHeight(m_left.height());
    // The empty label takes up the left picture's width, so actions added later start beside it.
    m_spacer->setGeometry(m_left.rect());
    m_spacer->setMinimumWidth(m_left.width());
    m_spacer->setFrameShape(QFrame::NoFrame);
    addWidget(m_spacer);
}

tcBannerBar::~tcBannerBar() = default;

void tcBannerBar::paintEvent(QPaintEvent* event)
{
    QToolBar::paintEvent(event);
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_left);
    painter.drawPixmap(width() - m_right.width(), 0, m_right);
    // In a bar 1000 wide with side pictures of 200 and 300, the centre is stretched to 500; when
    // nothing is left between them it is skipped.
    const int centreWidth = width() - m_right.width() - m_left.width();
    if (centreWidth > 0 && !m_centre.isNull()) {
        painter.drawPixmap(
            m_left.width(), 0,
            m_centre.scaled(centreWidth, height(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
    }
}
