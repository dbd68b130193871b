#pragma once

#include <QPoint>
#include <QTreeWidget>

#include <functional>

class QMimeData;

// The tree of the System dock: groups of managed, AES67, inactive and detached units with their
// devices. Its items are managed by the window's tree topic (tcSystemTree). A left-button drag of
// the selection carries the payload the window gives for the current item.
class tcSysTreeWidget : public QTreeWidget
{
    Q_OBJECT

public:
    // The payload of the current item, owned by the caller; null when it has none.
    using tfPayload = std::function<QMimeData*()>;

    explicit tcSysTreeWidget(QWidget* parent = nullptr);

    void SetPayloadSource(tfPayload payload) { m_payload = std::move(payload); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    // Runs the drag with the move action only; takes `mime`. Tests replace it, as the real drag
    // runs its own event loop.
    virtual void RunDrag(QMimeData* mime);

private:
    tfPayload m_payload;
    bool m_armed = false;
    QPoint m_pressPosition;
};
