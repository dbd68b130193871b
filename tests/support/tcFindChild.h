#pragma once

#include <QLatin1String>
#include <QWidget>

// The child of `parent` with that object name and type; a test whose form lacks it stops at once,
// naming it, rather than failing later on a null pointer. Header only, as the test support
// library has no widgets.
template <class tWidget>
tWidget* Child(const QWidget& parent, const char* name)
{
    auto* child = parent.findChild<tWidget*>(QLatin1String(name));
    if (child == nullptr)
        qFatal("no child %s", name);
    return child;
}
