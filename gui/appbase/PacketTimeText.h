#pragma once

#include <QString>

// The packet time of an AES67 stream from its samples per packet at 48 kHz, as the pages show it:
// "0.25ms", "1.00ms" and "5.00ms" for 12, 48 and 240 samples; empty for any other count.
QString PacketTimeText(int samples);
