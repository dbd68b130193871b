#pragma once

#include <QDialog>

#include <cstdint>
#include <memory>

namespace Ui {
class tcLIOCfgDlgClass;
}
namespace tcIddK7Gui {
struct tcPinEntry;
}
struct tcPageContext;

// Edits what a logic pin does when it fires: the salvo it fires, or the momentary connection of
// a source to a destination it makes. One group shows, chosen by the mode, and OK writes only that
// one into the caller's entry: the hidden action stays as the unit reported it, even where its
// salvo or signals are no longer listed. A ticked group needs a chosen salvo, or a destination
// and a source, before OK is enabled, since 0 would name a real salvo or signal. OK ends with 1,
// Cancel leaves the entry as it was and ends with 0. Sends nothing: the caller takes the entry
// back and sends the unit's pin configuration. The entry must outlive the dialog. GUI thread
// only.
class tcLIOCfgDlg : public QDialog
{
    Q_OBJECT

public:
    enum teMode : int {
        kFireSalvo = 0,
        kMomentaryConnection = 1,
    };

    // The salvo number of a pin that fires none.
    static constexpr uint16_t kNoSalvo = 0xFFFF;

    tcLIOCfgDlg(const tcPageContext& context, tcIddK7Gui::tcPinEntry& entry, teMode mode,
                QWidget* parent = nullptr);
    ~tcLIOCfgDlg() override;

public slots:
    void slot_OK_clicked();
    void slot_Cancel_clicked();

private:
    void FillSalvos(const tcPageContext& context);
    void FillSignals(const tcPageContext& context);
    void ShowEntry();
    // OK needs a choice in every ticked group that is shown.
    void UpdateOk();

    std::unique_ptr<Ui::tcLIOCfgDlgClass> m_ui;
    tcIddK7Gui::tcPinEntry& m_entry;
    teMode m_mode;
};
