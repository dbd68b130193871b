#pragma once

#include "gui/widgets/tcPageContext.h"

#include <QObject>

#include <cstdint>

class tcDbController;
class tcSquareManager;

// What the crosspoint's context menu asks of other areas for one signal: the signal wizard run by
// the hub (the AES67 one for signals of AES67 devices), the SDP viewer of a source and the
// signal's drag payload on the clipboard. The System set's wiring owns it and wires every
// crosspoint page to it; the database, the hub and what the context names outlive it. GUI thread
// only.
class tcXpSignalActions : public QObject
{
    Q_OBJECT

public:
    // The SDP viewer gets `context`.
    tcXpSignalActions(tcDbController& db, tcSquareManager& hub, const tcPageContext& context,
                      QObject* parent = nullptr);

public slots:
    // Direction 1 a source, 0 a destination.
    void slot_modify_signal(quint32 id, int direction);
    void slot_show_sdp(quint32 id);
    // Nothing for other directions or a signal the database does not hold.
    void slot_copy_signal(quint32 id, int direction);

private:
    tcDbController& m_db;
    tcSquareManager& m_hub;
    const tcPageContext m_context;
};
