#pragma once

#include <cstdint>

class QString;
class QWidget;
class tcHubReader;

// The refusals both signal wizards show, through the asker.

// Tells the operator, over `parent`, that no number is left for a new signal.
void RefuseNoFreeNumber(QWidget* parent, const QString& title);

// Tells the operator, over `parent`, which units could give the wanted alternate latency, as no
// translated destination is free.
void RefuseLatencySupport(QWidget* parent, const tcHubReader& units, uint16_t wantedSamples);
