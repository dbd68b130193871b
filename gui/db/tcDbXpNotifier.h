#pragma once

#include "gui/db/tcDbListener.h"

#include <cstdint>
#include <functional>
#include <initializer_list>

// Hands what the database wrote on to the main window's crosspoint dialogs, each notification in
// the dialog order it needs. GUI thread only; the dialogs are called directly.
class tcDbXpNotifier
{
public:
    // Null removes the listener. The listener must outlive its installation.
    void SetListener(tcDbListener* listener) { m_listener = listener; }
    tcDbListener* Listener() const { return m_listener; }

    // Crosspoint page, salvo edit page, then the floating window when open; each gets its own copy.
    void SetSrcList(const tlSrcPList& list) const;
    void SetDstList(const tlDstPList& list) const;
    void DstStatusChanged(uint32_t dstId, uint32_t srcId, uint8_t locked, uint8_t alias) const;
    void SrcStatusChanged(uint32_t srcId, uint32_t lioControlDst, uint8_t alias, uint32_t stream0,
                          uint32_t streamOffsets) const;
    // Salvo edit page first, then the crosspoint page, then the floating window when open.
    void RemoveSignal(uint32_t direction, uint32_t id) const;

private:
    using teXpDialog = tcDbListener::teXpDialog;

    // Calls `call` for each dialog of `order` that exists; the floating window is asked only once.
    void ForEach(std::initializer_list<teXpDialog> order,
                 const std::function<void(tcDbXpDialog&)>& call) const;

    tcDbListener* m_listener = nullptr;
};
