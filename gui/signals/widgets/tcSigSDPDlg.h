#pragma once

#include "common/core/SignalRecords.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class QTabWidget;
class tcAppGlobalBase;
class tcDbController;
class tcHubReader;
class tcPrefManager;
struct tcPageContext;

namespace Ui {
class tcSigSDPDlgClass;
}

// Shows the SDP text of every AES67 stream of one source signal, one tab per stream, and copies
// or saves the text of the current tab. Copy and save always use the generated text, whatever the
// operator typed into the box. The crosspoint opens it from a source's context menu. GUI thread.
class tcSigSDPDlg : public QDialog
{
    Q_OBJECT

public:
    // Reads the signal from the context's database and the units and clock from its units; saves
    // into the preferences' data folder, never in the place of a name that is not a plain file
    // (told in a box). A signal the database does not hold gives a dialog without tabs.
    tcSigSDPDlg(const tcPageContext& context, uint32_t sourceId, QWidget* parent = nullptr);
    ~tcSigSDPDlg() override;

    const QStringList& Texts() const { return m_texts; }
    QTabWidget* Tabs() const;

private slots:
    void slot_pushButton_copy();
    void slot_pushButton_save();
    void slot_pushButton_close();

private:
    void FillTabs();
    // The text of the current tab, or false without tabs.
    bool CurrentText(QString& text) const;

    std::unique_ptr<Ui::tcSigSDPDlgClass> m_ui;
    tcDbController& m_db;
    const tcHubReader& m_units;
    const tcAppGlobalBase& m_labels;
    // Null: saving starts in no particular folder.
    const tcPrefManager* m_prefs;
    tcSrcSignal m_signal;
    uint32_t m_signalId;
    QStringList m_texts;
};
