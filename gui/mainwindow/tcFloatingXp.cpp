/*
 * Keeps at most one floating crosspoint dialog, held in a QPointer that is null while none is
 * open. Toggling and cell requests share one opening step. A close event caught by the filter and
 * a direct request both end in close_floating, which defers the deletion and empties the pointer.
 */
#include "gui/mainwindow/tcFloatingXp.h"

#include "gui/crosspoint/tcXPDlg.h"

#include <QEvent>

namespace {

constexpr int kFloatingMode = 1;

} // namespace

tcFloatingXp::tcFloatingXp(const tcPageContext& context, QWidget& window,
                           const tcXPDlg* mainCrosspoint)
    : m_context(context), m_window(window), m_mainCrosspoint(mainCrosspoint)
{}

tcFloatingXp::~tcFloatingXp()
{
    delete m_dialog;
}

void tcFloatingXp::open()
{
    m_dialog = m_mainCrosspoint != nullptr
                   ? new tcXPDlg(*m_mainCrosspoint, kFloatingMode, m_context, &m_window)
                   : new tcXPDlg(kFloatingMode, m_context, &m_window);
    m_dialog->setObjectName(QStringLiteral("floatingCrosspoint"));
    m_dialog->setWindowFlag(Qt::Window);
    m_dialog->installEventFilter(this);
    emit sig_opened(m_dialog);
    m_dialog->setModal(false);
    m_dialog->show();
}

void tcFloatingXp::toggle()
{
    if (m_dialog == nullptr) {
        open();
        return;
    }
    // close() delivers the close event to the filter, which empties m_dialog, so the delete below
    // then has nothing left to do.
    m_dialog->close();
    // A window that refused to close goes all the same.
    delete m_dialog;
}

void tcFloatingXp::show_cell(uint32_t src, uint32_t dst)
{
    if (m_dialog == nullptr)
        open();
    m_dialog->ScrollToCell(src, dst);
    m_dialog->raise();
}

void tcFloatingXp::close_floating()
{
    if (m_dialog == nullptr)
        return;
    m_dialog->removeEventFilter(this);
    // Deferred, since the dialog may still be handling its own close event here.
    m_dialog->deleteLater();
    m_dialog = nullptr;
}

bool tcFloatingXp::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_dialog && event->type() == QEvent::Close)
        close_floating();
    return QObject::eventFilter(watched, event);
}
