#pragma once

#include <array>

class QLabel;
class QWidget;

// The scale labels of a strip's form, top to bottom, and its "dBFS" title.
struct tcMeterScaleLabels
{
    std::array<QLabel*, 7> marks;
    QLabel* title;
};

// Sets the strip's style classes, the scale's dBFS texts (in place of the form's) and fonts.
void DressMeterStrip(QWidget* groupBox, const tcMeterScaleLabels& scale);
