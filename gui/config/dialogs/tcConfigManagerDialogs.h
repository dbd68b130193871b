#pragma once

#include "gui/config/tcConfigManagerHost.h"

// The configuration manager's boxes and progress on the screen: the transfer progress dialog, a
// text input and the question and information boxes, each run through the asker. The boxes have no
// parent window.
class tcConfigManagerDialogs : public tcConfigManagerHost
{
public:
    [[nodiscard]] bool RunTransfer(QWidget* parent, std::unique_ptr<tcFileX> transfer,
                                   bool showResult, const QString& unitName,
                                   const QString& shownFile) override;
    [[nodiscard]] bool AskText(const QString& title, const QString& label, const QString& preset,
                               QString& text) override;
    [[nodiscard]] bool AskYesNo(const QString& title, const QString& text) override;
    void Inform(const QString& title, const QString& text) override;
};
