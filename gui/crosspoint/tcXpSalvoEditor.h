#pragma once

#include "common/core/tcSalvo.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <list>

class QCheckBox;
class QComboBox;
class QGroupBox;
class tcSalvoTable;
class tcXpDialogHost;

// The salvo editing of the crosspoint's salvo frame: the salvo box selects, creates, renames,
// clears and fires salvos, and the grid shows and changes the connections of the current salvo
// instead of the live routing. Every change goes into the salvo table and out to the route master
// (sig_send_salvo_data); only the master's Salvo Data report refills the combo box.
//
// In the salvo grid a cell carries no source id (no levels), and a destination's Locked flag
// means that the salvo disconnects it. Owned by its dialog; GUI thread only.
class tcXpSalvoEditor : public QObject
{
    Q_OBJECT

public:
    // Units refuse salvos with more connections.
    static constexpr int kMaxConnections = 128;

    // `box` holds the controls by their object names; the table outlives the editor.
    tcXpSalvoEditor(tcXpDialogHost& dialog, QGroupBox& box, tcSalvoTable& salvos);

    int CurrentSalvo() const { return m_current; }
    // -1 when the route master reported no empty salvo.
    int FirstEmptySalvo() const { return m_firstEmpty; }
    bool IsEditable() const { return m_editable; }
    QComboBox* Combo() const { return m_combo; }
    QCheckBox* EditableBox() const { return m_editableBox; }

    // A click on a cell, the row and column on the axes.
    void CellClicked(int row, int column);
    // The destination context menu's "Disconnect Destination" and "Remove [Dis]Connect".
    void SalvoDisconnectDestination(uint32_t dst);
    void SalvoRemoveEntry(uint32_t dst);
    // Shows the current salvo again after the grid was rebuilt.
    void ApplyCurrent();
    // Warns and says true when the current salvo holds kMaxConnections connections.
    [[nodiscard]] bool SalvoFull();

signals:
    void sig_send_salvo_data(int number);
    void sig_fire_salvo(int number);
    // Kind 4: the salvo the operator chose, for the Details pane.
    void sig_show_details(int kind, quint32 id);

public slots:
    // The salvo table was filled from the route master's report.
    void slot_recv_salvo_data();
    void slot_salvo_combo_changed(int index);
    void slot_button_fire_salvo();
    void slot_button_new_salvo();
    void slot_button_rename_salvo();
    void slot_button_remove_salvo();
    void slot_button_edit_toggled(bool on);

private:
    // Warns and says true while the salvos are read only.
    bool WarnReadOnly();
    void Warn(const QString& title, const QString& text);
    // The grid and the destinations' Locked flags from the current salvo.
    void ShowSalvo();
    // Sets or clears the destination's salvo disconnect look.
    void SetDisconnectLook(uint32_t dst, bool on);
    int ConnectionCount() const;
    // Replaces the source of the destination's connection, or appends one.
    void SetSalvoConnection(uint32_t dst, uint32_t src);
    void RemoveSalvoConnection(uint32_t dst);
    void StoreAndSend(const std::list<tcConnection>& connections);
    // The salvo of the combo box's item, chosen by the operator, into the Details pane.
    void ShowChosenSalvo(int index);

    tcXpDialogHost& m_dialog;
    tcSalvoTable& m_salvos;
    QComboBox* m_combo;
    QCheckBox* m_editableBox;
    int m_current = 0;
    int m_firstEmpty = -1;
    bool m_editable = false;
};
