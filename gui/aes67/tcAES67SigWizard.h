#pragma once

#include "common/core/DeviceMessages.h"
#include "common/core/SignalRecords.h"
#include "common/core/tcSigCap.h"
#include "gui/widgets/tcPageContext.h"

#include <QDialog>
#include <QString>

#include <memory>
#include <optional>

class tcAES67StreamDlg;
class tcDbController;

namespace Ui {
class tcAES67SigWizardClass;
}

// Creates or edits one signal of an AES67 device that a unit hosts: its offset, name, location,
// width, the 1/4 ms latency support of a stereo source, its LIO assignments, its streams and the
// operator's note. The wizard writes its results into the caller's record, which must outlive it,
// and sends nothing: the caller stores and sends the record when the wizard is accepted, which
// only Finish does. A wizard that is rejected may leave partial changes in the record, which the
// caller discards. The units, the database and the application come from the context. GUI thread.
class tcAES67SigWizard : public QDialog
{
    Q_OBJECT

public:
    // Direction 1 is a source (`record` a tcSrcSignal), 0 a destination (a tcDstSignal). The host
    // unit and the device are those the main window shows when `add` is set, else the signal's
    // own (the device record is empty when the device is no longer listed). Without a context the
    // wizard has no units and no database to check the signal against: it shows its form, leaves
    // the record as handed in and ends itself (Rejected) as soon as it runs.
    tcAES67SigWizard(int direction, tcSignal& record, bool add, int hostTrellId,
                     const tcIddK7Gui::tcAES67Info& device, QWidget* parent = nullptr,
                     const tcPageContext* context = nullptr);
    ~tcAES67SigWizard() override;

private slots:
    void slot_spinId(int value);
    void slot_pushButton_finish();
    void slot_lineEdit_Name_textChanged(const QString& text);
    void slot_checkAes67SupportClick();
    void slot_radioWidthClick();
    void slot_currentTabChanged(int index);

private:
    void RebuildSigCap();
    void UpdateAes67SupportBox();
    void GenerateName();
    void SetUpOffset();
    // A handed-in offset outside the field's range is replaced by a free one inside it.
    void TakeFreeOffsetInRange();
    // Another signal of the device holds the offset in the wizard's direction.
    bool IsOffsetTaken(int offset) const;
    void InsertPages();
    void SetUpMode();
    bool IsSource() const;
    // The stream page's list into the record.
    void TakeStreams();
    // The user information of the signal id as stored, and storing it.
    QString StoredUserInfo() const;
    void StoreUserInfo(const QString& text) const;
    // Only with a context.
    tcDbController& Db() const { return m_context->db; }

    std::unique_ptr<Ui::tcAES67SigWizardClass> m_ui;
    const std::optional<tcPageContext> m_context;
    int m_direction;
    bool m_add;
    int m_hostTrellId;
    tcIddK7Gui::tcAES67Info m_device;
    tcSignal& m_record;
    // Rebuilt in place, since the LIO page keeps a reference to it.
    tcSigCapGui m_cap;
    int m_prevOffset = 0;
    // Adding, and every offset of the field is taken: Finish refuses.
    bool m_noFreeOffset = false;
    tcAES67StreamDlg* m_streamPage = nullptr;
};
