#pragma once

#include "gui/discovery/widgets/tcLocatorWidgetBase.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace Ui {
class tcLocatorWidgetClass;
}

// The locator widget with every control, built from its form. Without `showNic` the network
// card's address and the Select NIC button stay out. A default filter (a vendor, or products or
// components) makes the Default view list only the devices that match it; the widget pings the
// network as soon as it is made.
class tcLocatorWidget : public tcLocatorWidgetBase
{
    Q_OBJECT

public:
    tcLocatorWidget(const tcPageContext& context, QWidget* parent, bool showNic,
                    const QString& vendor, const QStringList& products,
                    const QStringList& components);
    ~tcLocatorWidget() override;

protected:
    void SetupWidgets() override;

private:
    std::unique_ptr<Ui::tcLocatorWidgetClass> m_ui;
};
