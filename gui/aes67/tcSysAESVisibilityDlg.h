#pragma once

#include "common/core/DeviceMessages.h"
#include "gui/widgets/tcK7Page.h"
#include "gui/widgets/tcK7TabDialog.h"
#include "gui/widgets/tcPageContext.h"

#include <QList>

#include <memory>
#include <vector>

namespace Ui {
class tcSysAESVisibilityDlgClass;
}
class tcSigTreeWidget;

// The AES67 Visibility page of the System tab set: which sources and which destinations of every
// unit AES67 devices may see, one check tree per side. The system database holds what the units
// last reported; Apply sends each unit only the differences, and the database changes only when
// the units report back. Each side is clean or changed on its own: a side's reload, after its
// Cancel or a unit's report, drops that side's unapplied edits and no other. GUI thread only.
class tcSysAESVisibilityDlg : public tcK7TabDialog, public tcK7Page
{
    Q_OBJECT

public:
    using tEntries = std::vector<tcIddK7Gui::tcAES67VisEntry>;

    explicit tcSysAESVisibilityDlg(const tcPageContext& context, QWidget* parent = nullptr);
    ~tcSysAESVisibilityDlg() override;

    // Both sides from the database, destinations first; unapplied edits are dropped.
    void CancelChanges();
    // Sends a side's differences from the database, one list per unit in ascending unit id.
    void ApplyChanges(int direction);

    // tcK7Page.
    void Reload() override { CancelChanges(); }

signals:
    // One unit's changes of one side (1 sources, 0 destinations). The list lives only during the
    // emission: the receiver encodes it before returning, so the connection must be direct.
    void sig_send_aes67_visible(const tcSysAESVisibilityDlg::tEntries* entries, int direction);
    // The Details pane shows a signal: kind 0 a source, 1 a destination.
    void sig_show_details(int kind, quint32 id);

public slots:
    void slot_pushButton_selectAll_src();
    void slot_pushButton_selectAll_dst();
    void slot_pushButton_clearAll_src();
    void slot_pushButton_clearAll_dst();
    void slot_pushButton_apply_dst();
    void slot_pushButton_apply_src();
    void slot_pushButton_cancel_dst();
    void slot_pushButton_cancel_src();
    void slot_id_clicked_dst(const QList<quint32>& ids, bool checked);
    void slot_id_clicked_src(const QList<quint32>& ids, bool checked);
    void slot_square_update_src_aes67_visible();
    void slot_square_update_dst_aes67_visible();

protected:
    // Unapplied edits are offered to be applied before the page goes.
    void hideEvent(QHideEvent* event) override;

private:
    tcSigTreeWidget& Tree(int direction) const;
    bool& Changed(int direction);
    void ReloadSide(int direction);
    void SetAllChecks(int direction, bool checked);
    void ItemsClicked(int direction, const QList<quint32>& ids);

    std::unique_ptr<Ui::tcSysAESVisibilityDlgClass> m_ui;
    const tcPageContext m_context;
    bool m_srcChanged = false;
    bool m_dstChanged = false;
};
