#pragma once

#include "common/core/AudioMessages.h"
#include "common/core/SignalRecords.h"
#include "common/core/tcSigCap.h"
#include "gui/signals/widgets/tcSigWizWireTable.h"
#include "gui/widgets/tcPageContext.h"

#include <QDialog>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class QTableWidgetItem;
class tcAES67StreamDlg;
class tcDbController;
class tcHubReader;
class tcLioAssignTable;
class tcSquare;

namespace Ui {
class tcSignalWizardClass;
}

// The modal dialog in which an operator creates or edits one signal of a unit: name, location and
// number, width, the unit wires that carry it, its LIO assignments, its AES67 streams, the
// source's packet, AES detection and AES67 latency options, the destination's silence detection
// and a user information text. It edits the caller's record in place (pages write into it while the
// dialog is open, so a rejected run leaves changes the caller must discard) and sends nothing; on
// acceptance it stores only the user information text. The units, the database and the application
// come from the context; the unit's proxy is looked up anew whenever it is needed. GUI thread.
class tcSignalWizard : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kMinNumber = 1;
    static constexpr int kMaxNumber = 509;

    // `record` is a tcSrcSignal for direction 1 and a tcDstSignal for direction 0; it must outlive
    // the dialog. `add`: a new signal (or alias) is being created. Without a context the wizard has
    // no units and no database to check the signal against: it shows its form, leaves the record
    // as handed in and ends itself (Rejected) as soon as it runs.
    tcSignalWizard(int direction, tcSignal* record, bool add, QWidget* parent,
                   const tcPageContext* context = nullptr);
    ~tcSignalWizard() override;

    // The silence detection settings entered, threshold in hundredths of a dBFS.
    tcIddK7Gui::tcSilenceEntry GetSilenceConfig() const;

public slots:
    // Stores the user information text, then accepts; rejects without a context.
    void accept() override;

private slots:
    void onLIOAdd();
    void onLIOEdit();
    void onLIODelete();
    void onButtonFinish();
    void onRadioWidthClick();
    void onCheckSilenceDetectClick();
    void onCheckEnableAESClick();
    void onCheckAes67SupportClick();
    void onSpinId(int value);
    void slot_currentWireItemChanged(QTableWidgetItem* current, QTableWidgetItem* previous);
    void slot_lineEdit_Name_textChanged(const QString& text);
    void slot_current_tab_changed(int index);

private:
    void Connect();
    void InitTitle();
    void InitAliasBase();
    void InitNumberBox();
    void RefuseAudioWithoutWires();
    void RemoveAbsentPages();
    void InitTypePage();
    void InitTypeStreamFields();
    void InitWidthButtons();
    void InitAliasWidthButtons();
    void InitSilencePage();
    void InitLioPage();
    void LoadUserInfo();
    void AddStreamPage();
    void ShowConnectedState();

    void FillWireTable();
    void MakeDefaultName();
    void RecreateCapabilities();
    void UpdateAesDetectOption();
    void UpdateAes67Option();
    // Enables or disables the wire and stream tabs by the width, with their titles set again.
    void EnableWidthTabs(bool enable);
    // The type page becomes current and the field gets the focus.
    void FocusField(QWidget* field);
    // A handed-in number outside the box's range is replaced by a free one inside it.
    void TakeFreeNumberInRange();
    // The unit's own LIOs name no remote unit and unused entries hold nothing; false, after telling
    // the operator, when the signal would carry neither audio nor an LIO.
    bool SettleLios();

    // Only with a context.
    const tcHubReader& Units() const { return m_context->units; }
    tcDbController& Db() const { return m_context->db; }
    // Null when the hub holds no proxy of the unit.
    const tcSquare* Square() const;
    // The base of an alias, read from the database; null when it is not there.
    std::unique_ptr<tcSignal> ReadBase() const;
    uint32_t IdWithNumber(int number) const;
    // Another signal of the unit's device type and set holds the number.
    bool IsNumberTaken(int number) const;

    std::unique_ptr<Ui::tcSignalWizardClass> m_ui;
    const std::optional<tcPageContext> m_context;
    int m_direction;
    tcSignal* m_record;
    // Exactly one of the two is set, by the direction.
    tcSrcSignal* m_source;
    tcDstSignal* m_destination;
    bool m_add;
    uint32_t m_unit;
    bool m_alias;
    // The signal is routed: only the texts may change.
    bool m_connected = false;
    // Adding with every number of the box's range taken: Finish refuses.
    bool m_noFreeNumber = false;
    int m_previousNumber = 0;
    // Rebuilt in place, as the LIO table keeps a reference to it.
    tcSigCapGui m_capabilities;

    int m_typeTab = -1;
    int m_wireTab = -1;
    int m_silenceTab = -1;
    int m_lioTab = -1;
    int m_userTab = -1;
    int m_streamTab = -1;

    std::unique_ptr<tcSigWizWireTable> m_wires;
    std::unique_ptr<tcLioAssignTable> m_lioTable;
    tcAES67StreamDlg* m_streamPage = nullptr;
};
