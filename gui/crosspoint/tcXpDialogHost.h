#pragma once

#include <cstdint>

class QWidget;
class tcXPModel;
class tcXpSalvoEditor;
class tcXpTable;
class tcXpViewModes;

// What the crosspoint dialog's helpers (its context menu and its salvo editing) ask of the dialog
// that owns them: its grid and axes, its view modes and per-mode settings, and where boxes open.
class tcXpDialogHost
{
public:
    static constexpr uint32_t kNoSignal = 0xFFFF;

    virtual ~tcXpDialogHost() = default;

    // The parent of the helpers' boxes and input dialogs.
    virtual QWidget& Widget() = 0;
    // 0 the Crosspoint page, 1 the floating window, 2 the salvo frame.
    virtual int Mode() const = 0;
    virtual tcXpTable* Grid() const = 0;
    virtual tcXPModel* SrcModel() const = 0;
    virtual tcXPModel* DstModel() const = 0;
    virtual tcXpViewModes& ViewModes() const = 0;
    // The salvo frame's editing; null in the other modes.
    virtual tcXpSalvoEditor* SalvoEditor() const = 0;

    virtual int DstOrderBy() const = 0;
    virtual int SrcOrderBy() const = 0;
    virtual int GridLabel() const = 0;
    // Each stores the settings and orders or labels the axes anew.
    virtual void SetDstOrderBy(int order) = 0;
    virtual void SetSrcOrderBy(int order) = 0;
    virtual void SetGridLabel(int gridLabel) = 0;
    // The orders, label form and view into the preferences of the dialog's mode.
    virtual void StoreSettings() = 0;
    // Shows the find bar, searching destinations (axis 0) or sources (1); other axes keep its
    // choice.
    virtual void ShowFindBar(int axis) = 0;
    // Brings the cell into view; kNoSignal aims at the first row or column, an id not shown
    // leaves that axis alone.
    virtual void ScrollToCell(uint32_t src, uint32_t dst) = 0;
};
