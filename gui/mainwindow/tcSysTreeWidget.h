#pragma once

#include <QTreeWidget>

// The tree of the System dock: groups of managed, AES67, inactive and detached units with their
// devices. Its items are managed by the window's tree topic (tcSystemTree); the drag of a unit or
// surface out of it arrives with the drag payloads.
class tcSysTreeWidget : public QTreeWidget
{
    Q_OBJECT

public:
    explicit tcSysTreeWidget(QWidget* parent = nullptr);
};
