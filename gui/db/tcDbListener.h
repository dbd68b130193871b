#pragma once

#include "common/core/SignalLists.h"

#include <QString>

#include <cstdint>

// One crosspoint dialog as the system database sees it: the database hands every written chunk,
// every removed signal and every status change straight to it, on the GUI thread, before the
// database operation returns. The crosspoint area implements it.
class tcDbXpDialog
{
public:
    virtual ~tcDbXpDialog() = default;

    // The dialog keeps its own copy of the chunk; the records are shared with the database writer.
    virtual void SetSrcList(tlSrcPList list) = 0;
    virtual void SetDstList(tlDstPList list) = 0;
    // Direction 1 removes a source, 0 a destination; an id the dialog does not show is ignored.
    virtual void RemoveSignal(uint32_t direction, uint32_t id) = 0;
    virtual void DstStatusChanged(uint32_t dstId, uint32_t srcId, uint8_t locked,
                                  uint8_t alias) = 0;
    // `streamOffsets`: byte 0 the offset of stream 0, byte 1 that of stream 1.
    virtual void SrcStatusChanged(uint32_t srcId, uint32_t lioControlDst, uint8_t alias,
                                  uint32_t stream0, uint32_t streamOffsets) = 0;
};

// What the system database needs of the areas above it: the main window's three crosspoint
// dialogs and the store of the operators' per-signal texts. The application installs one with
// tcDbController::SetListener; without one, nothing above the database is told anything.
class tcDbListener
{
public:
    enum class teXpDialog {
        kCrossPoint,
        kSalvoEdit,
        // Present only while the floating window is open.
        kFloating,
    };

    virtual ~tcDbListener() = default;

    // The dialog, or null while it does not exist. Asked anew for every notification, since the
    // floating window comes and goes.
    virtual tcDbXpDialog* XpDialog(teXpDialog which) const = 0;

    // Replaces the operators' text of a signal; an empty text clears it.
    virtual void SetSrcUserInfo(uint32_t id, const QString& text) = 0;
    virtual void SetDstUserInfo(uint32_t id, const QString& text) = 0;
    // The operators' text of a signal as they typed it, line breaks included; empty when there is
    // none. It is plain text: the pages escape it before it enters their HTML.
    [[nodiscard]] virtual QString GetSrcUserInfo(uint32_t id) const = 0;
    [[nodiscard]] virtual QString GetDstUserInfo(uint32_t id) const = 0;
};
