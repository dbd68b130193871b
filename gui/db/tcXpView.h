#pragma once

#include <QString>
#include <QStringList>

// A saved crosspoint view: a name and the filters, by name, whose signals it joins. The XPView
// table of the views file holds one row per filter name, in list order.
struct tcXpView
{
    QString name;
    QStringList filters;
};
