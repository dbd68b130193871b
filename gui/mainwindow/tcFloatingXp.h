#pragma once

#include "gui/crosspoint/tcXPDlg.h"
#include "gui/widgets/tcPageContext.h"

#include <QObject>
#include <QPointer>

#include <cstdint>

class QWidget;

// The floating crosspoint window: opened and closed by the X Point action, opened and aimed at a
// cell by the utility mixer. Closing the window deletes it once control is back in the event loop.
// GUI thread only.
class tcFloatingXp : public QObject
{
    Q_OBJECT

public:
    // `mainCrosspoint` (the Crosspoint page; null when there is none) hands each new floating
    // crosspoint the sources it knows in AES error.
    tcFloatingXp(const tcPageContext& context, QWidget& window, const tcXPDlg* mainCrosspoint);
    ~tcFloatingXp() override;
    tcFloatingXp(const tcFloatingXp&) = delete;
    tcFloatingXp& operator=(const tcFloatingXp&) = delete;

    // Null while closed.
    tcXPDlg* dialog() const { return m_dialog; }
    // Closes an open one, opens one otherwise.
    void toggle();
    // Opens one when none is open, then brings the cell into view and raises it.
    void show_cell(uint32_t src, uint32_t dst);
    // Schedules the open one for deletion; nothing when none is open.
    void close_floating();

signals:
    // A new floating crosspoint, before it shows: it is wired as the other crosspoint pages are.
    void sig_opened(tcXPDlg* dialog);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void open();

    const tcPageContext m_context;
    QWidget& m_window;
    QPointer<const tcXPDlg> m_mainCrosspoint;
    QPointer<tcXPDlg> m_dialog;
};
