#pragma once

#include "gui/widgets/tcK7TabDialog.h"

#include <memory>

namespace Ui {
class tcSysLocatorDlgClass;
}
class tcLocatorWidget;
struct tcPageContext;

// The system page "Locator": every device the locator hears, without a default filter or the
// network card. The page pings the network as soon as it is made, so the program builds it only
// when advanced controls are on at start. GUI thread only.
class tcSysLocatorDlg : public tcK7TabDialog
{
    Q_OBJECT

public:
    explicit tcSysLocatorDlg(const tcPageContext& context);
    ~tcSysLocatorDlg() override;

    // Empties the table and the locator's device list, then pings again.
    void Refresh();

    tcLocatorWidget* Widget() const { return m_widget; }

private:
    std::unique_ptr<Ui::tcSysLocatorDlgClass> m_ui;
    tcLocatorWidget* m_widget = nullptr;
};
