#pragma once

#include <QSpinBox>

// The offset field of the signal wizards: its text cannot be typed into, so the value changes
// only by stepping, and each step can skip the offsets already taken.
class tcSpinBoxOffset : public QSpinBox
{
    Q_OBJECT

public:
    explicit tcSpinBoxOffset(QWidget* parent = nullptr);
};
