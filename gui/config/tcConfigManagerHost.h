#pragma once

#include <QString>

#include <memory>

class QWidget;
class tcFileX;

// What the configuration manager asks of the windows: the modal progress of a unit transfer and
// the operator's answers for the housekeeping of backup folders. The widget half implements it;
// tests answer it. GUI thread.
class tcConfigManagerHost
{
public:
    virtual ~tcConfigManagerHost() = default;

    // Starts the transfer, which it takes over, and shows its progress modally until it ends;
    // with `showResult` the outcome is told to the operator, a backup naming `shownFile`. True
    // when the transfer succeeded.
    // The manager hands the unit's acks and data blocks to the transfer while this runs.
    [[nodiscard]] virtual bool RunTransfer(QWidget* parent, std::unique_ptr<tcFileX> transfer,
                                           bool showResult, const QString& unitName,
                                           const QString& shownFile) = 0;
    // A line of text the operator confirms, preset with `preset`; false when cancelled.
    [[nodiscard]] virtual bool AskText(const QString& title, const QString& label,
                                       const QString& preset, QString& text) = 0;
    // A question with Yes and No, No the default; true for Yes.
    [[nodiscard]] virtual bool AskYesNo(const QString& title, const QString& text) = 0;
    virtual void Inform(const QString& title, const QString& text) = 0;
};
