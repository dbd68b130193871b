#pragma once

#include <QObject>

class QBoxLayout;
class QLayout;
class QScrollArea;

// Two columns of a scrolling page side by side where the scroll area's viewport is wide enough for
// both as they would like to be, else one below the other, so that narrowing the window never
// squeezes a group until its texts are cut. Follows every resize of the viewport and every new
// layout of the contents, so the page only makes it.
//
// `columns` is the box layout that holds `left` and then `right`, all inside `area`'s contents.
// Owned by the area; GUI thread only.
class tcSideBySideColumns : public QObject
{
public:
    tcSideBySideColumns(QScrollArea& area, QBoxLayout& columns, QLayout& left, QLayout& right);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Arrange();

    QScrollArea& m_area;
    QBoxLayout& m_columns;
    QLayout& m_left;
    QLayout& m_right;
};
