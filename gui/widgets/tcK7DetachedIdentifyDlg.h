#pragma once

#include "gui/widgets/tcPageContext.h"

#include <QDialog>
#include <QString>
#include <QTimer>

#include <memory>

namespace Ui {
class tcK7DetachedIdentifyDlgClass;
}
namespace IddTlnxLocator {
class tcDevInfo;
}

// Makes one unit, found by the locator through its MAC, show itself on its front panel, also when
// it has no link: sends the detail "Identify" = "1" when run and again on every repeat, and
// "Identify" = "-1" when it is closed, by Cancel, Escape or the title bar alike, so the unit never
// keeps identifying after the operator is done. Each command is addressed to the record as listed
// at that moment. GUI thread only; needs `context.locator`. Run it with the asker.
class tcK7DetachedIdentifyDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kRepeatMs = 50000;
    // The one product whose front panel has plain LEDs instead of displays.
    static const char* const kLedPanelProduct;

    tcK7DetachedIdentifyDlg(const tcPageContext& context, const QString& macText,
                            QWidget* parent = nullptr, int repeatMs = kRepeatMs);
    ~tcK7DetachedIdentifyDlg() override;

    // Starts the identification, then runs the dialog modally.
    int exec() override;
    // Escape and the title bar's close take Cancel's path.
    void reject() override;

private slots:
    void slot_pushButton_Cancel();
    void slot_timeout();

private:
    [[nodiscard]] IddTlnxLocator::tcDevInfo Listed(bool& found) const;
    // Sends to the unit as listed now, when it is listed and takes the command.
    void IdentifyIfListed(const char* value);
    void SendIdentify(const IddTlnxLocator::tcDevInfo& unit, const char* value);

    const tcPageContext m_context;
    std::unique_ptr<Ui::tcK7DetachedIdentifyDlgClass> m_ui;
    const QString m_macText;
    QTimer m_repeat;
};
