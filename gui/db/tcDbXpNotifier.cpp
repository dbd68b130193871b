/*
 * Passes database changes on to the crosspoint dialogs of the installed listener. Each
 * notification wraps its dialog call in a lambda and leaves it to ForEach to find the dialogs and
 * call them in the given order, one after the other, before it returns.
 */
#include "gui/db/tcDbXpNotifier.h"

namespace {

constexpr std::initializer_list<tcDbListener::teXpDialog> kPageOrder = {
    tcDbListener::teXpDialog::kCrossPoint, tcDbListener::teXpDialog::kSalvoEdit,
    tcDbListener::teXpDialog::kFloating};

} // namespace

void tcDbXpNotifier::ForEach(std::initializer_list<teXpDialog> order,
                             const std::function<void(tcDbXpDialog&)>& call) const
{
    // Without a listener a notification does nothing, so the database can write before one is
    // installed.
    if (m_listener == nullptr) {
        return;
    }
    for (const teXpDialog which : order) {
        // The dialog is looked up right before its call and the pointer isn't kept; a null one is
        // skipped.
        if (tcDbXpDialog* dialog = m_listener->XpDialog(which)) {
            call(*dialog);
        }
    }
}

void tcDbXpNotifier::SetSrcList(const tlSrcPList& list) const
{
    ForEach(kPageOrder, [&list](tcDbXpDialog& dialog) { dialog.SetSrcList(list); });
}

void tcDbXpNotifier::SetDstList(const tlDstPList& list) const
{
    ForEach(kPageOrder, [&list](tcDbXpDialog& dialog) { dialog.SetDstList(list); });
}

void tcDbXpNotifier::DstStatusChanged(uint32_t dstId, uint32_t srcId, uint8_t locked,
                                      uint8_t alias) const
{
    ForEach(kPageOrder,
            [&](tcDbXpDialog& dialog) { dialog.DstStatusChanged(dstId, srcId, locked, alias); });
}

void tcDbXpNotifier::SrcStatusChanged(uint32_t srcId, uint32_t lioControlDst, uint8_t alias,
                                      uint32_t stream0, uint32_t streamOffsets) const
{
    ForEach(kPageOrder, [&](tcDbXpDialog& dialog) {
        dialog.SrcStatusChanged(srcId, lioControlDst, alias, stream0, streamOffsets);
    });
}

void tcDbXpNotifier::RemoveSignal(uint32_t direction, uint32_t id) const
{
    // Has its own list because the salvo edit page must come before the crosspoint page here, the
    // reverse of kPageOrder.
    ForEach({teXpDialog::kSalvoEdit, teXpDialog::kCrossPoint, teXpDialog::kFloating},
            [&](tcDbXpDialog& dialog) { dialog.RemoveSignal(direction, id); });
}
