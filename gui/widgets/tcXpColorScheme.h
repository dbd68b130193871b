#pragma once

#include <QColor>
#include <QString>

// The colours and pictures of a crosspoint grid. The preferences keep one for the grid and one for
// salvo editing; each grid cell copies the one of its mode.
struct tcXpColorScheme
{
    // Fill of the row and column under the mouse, and the same when the hovered cell concerns
    // associated connections.
    QColor hilite = Qt::blue;
    QColor hiliteAssoc = Qt::yellow;
    // Tints of a mark: route pending, audio present, no audio, audio too high, logic only.
    QColor pending = Qt::yellow;
    QColor connected = Qt::black;
    QColor connectedNoAudio = Qt::blue;
    QColor connectedHiAudio = Qt::red;
    QColor connectedLio;
    // Thick line of a locked row or of a source column in input error.
    QColor lockLine = Qt::red;
    QColor vertLine = Qt::gray;
    QColor horzLine = Qt::gray;
    // Resource or file paths; empty for none.
    QString bgImage;
    QString logoImage;
};
