#pragma once

#include <cstdint>

class QWidget;
class tcAppGlobalBase;

// Tells the operator, over `parent`, which units could give the wanted alternate latency, as no
// translated destination is free: the refusal both signal wizards show, through the asker.
void RefuseLatencySupport(QWidget* parent, const tcAppGlobalBase& app, uint16_t wantedSamples);
