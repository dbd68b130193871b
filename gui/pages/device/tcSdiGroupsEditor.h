#pragma once

#include "common/core/SettingsMessages.h"
#include "gui/pages/device/NetInfoEdits.h"
#include "gui/widgets/tcPageContext.h"

#include <QObject>

#include <array>

class QComboBox;
class tcSquare;
namespace Ui {
class tcSqNetInfoDlgClass;
}

// The Trell Info page's SDI BNC input group editor, for the unit type with SDI inputs: which of
// four groups each block of four circuits of inputs A to D belongs to. The two blocks of one input
// must differ. Apply sends a copy of the unit's Net Info record with the new group word; the
// hub's sender stores it in the proxy. GUI thread only.
class tcSdiGroupsEditor : public QObject
{
    Q_OBJECT

public:
    tcSdiGroupsEditor(Ui::tcSqNetInfoDlgClass& ui, const tcPageContext& context, QObject* parent);

    // Shows the group only for a unit with SDI inputs, with its groups; disables Apply and Cancel.
    void Update(const tcSquare& square);

signals:
    void sig_send_tcp_net_info(int unit, const tcIddK7Gui::tcNetInfo& record);
    // Cancel discards every edit of the page, not only this group's.
    void sig_reload_page();

public slots:
    void slot_sdi_combobox_changed();
    void slot_pushButton_sdiApply_clicked();
    void slot_pushButton_sdiCancel_clicked();

private:
    tSdiGroups Chosen() const;
    void EnableButtons(bool enabled);

    Ui::tcSqNetInfoDlgClass& m_ui;
    const tcPageContext m_context;
    // In block order: a1, a2, b1, … d2.
    std::array<QComboBox*, kSdiBlocks> m_blocks;
};
