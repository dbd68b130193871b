#pragma once

#include <QGroupBox>
#include <QList>

class QLabel;
class tcHubReader;

// The salvo frame's box above its grid: the route master's message over one row of controls (the
// salvo combo box, Fire, New, Rename, Remove and Editable), found by their object names. The
// controls work only while the route master is there; otherwise the message says why.
class tcXpSalvoBox : public QGroupBox
{
    Q_OBJECT

public:
    explicit tcXpSalvoBox(QWidget* parent);

    // Checks the route master, enables the controls by it and sizes the box to at most
    // `maxWidth`, the message wrapping within it.
    void CheckRouteMaster(const tcHubReader& units, int maxWidth);

private:
    QLabel* m_message;
    QList<QWidget*> m_controls;
};
