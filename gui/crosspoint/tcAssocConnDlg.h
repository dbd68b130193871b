#pragma once

#include <QDialog>

#include <cstdint>
#include <memory>

struct tcPageContext;

namespace Ui {
class tcAssocConnDlgClass;
}

// Picks one trigger or one associated connection: a destination, a source ("Disconnect" for none)
// and, for associated connections, the lock override. Run modally once through the asker, then
// read. GUI thread.
class tcAssocConnDlg : public QDialog
{
    Q_OBJECT

public:
    enum teMode : int {
        kAddTrigger = 0,
        kEditTrigger = 1,
        kAddConnection = 2,
        kEditConnection = 3
    };
    static constexpr uint32_t kNone = 0xFFFF;

    // Lists every signal of the context's system database in the main crosspoint's orders; the
    // entries of `dstId` and `srcId` are current when listed.
    tcAssocConnDlg(const tcPageContext& context, uint32_t dstId, uint32_t srcId, bool lockOverride,
                   int mode, QWidget* parent = nullptr);
    ~tcAssocConnDlg() override;

    // The choice of an accepted run.
    uint32_t DstId() const { return m_dstId; }
    uint32_t SrcId() const { return m_srcId; }
    bool LockOverride() const { return m_lockOverride; }

private slots:
    void slot_OK_clicked();
    void slot_Cancel_clicked();

private:
    std::unique_ptr<Ui::tcAssocConnDlgClass> m_ui;
    uint32_t m_dstId;
    uint32_t m_srcId;
    bool m_lockOverride;
};
