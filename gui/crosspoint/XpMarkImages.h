#pragma once

#include <QColor>
#include <QImage>

// The connection kinds of a grid mark, chosen by the dialog from the widths of the two signals.
enum teXpKind {
    kXpNoMark = 0,
    kXpPending = 1,
    kXpConnected = 2,
    kXpMonoFromStereo = 3,
    kXpMonoFromMono = 4,
    kXpSumFromStereo = 5,
    kXpSumFromMono = 6,
    kXpStereoFromStereo = 7,
    kXpStereoFromMono = 8,
    kXpLioOnly = 9,
};
constexpr int kXpKindCount = 10;

// Level states of a channel.
constexpr int kXpNoAudio = 0;
constexpr int kXpAudio = 1;
constexpr int kXpTooHigh = 2;
constexpr int kXpLevelCount = 3;

// The picture of a kind under ":/Resources"; null for kXpNoMark and kinds outside the table.
const char* XpMarkImageName(int kind);

// The kind's source is mono: its right channel shows the left one's level.
bool XpMonoSource(int kind);

// Every pixel but the background (the colour of the top-left pixel) takes the hue of `colour`,
// keeping its own saturation, value and alpha. Premultiplied, ready to draw.
QImage XpTint(const QImage& image, const QColor& colour);

// The pixels of a picture of `kind` that show the right channel: the lower right square and its
// edge for stereo to stereo, the right disc for summing mono from stereo, else the right half.
bool XpRightChannelPixel(int kind, int x, int y, int width);

// A copy of a tinted picture whose right-channel pixels (those that are not background) take the
// hue of `colour`.
QImage XpRetintRight(const QImage& image, int kind, const QColor& colour);
