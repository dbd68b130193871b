#pragma once

#include <QString>

#include <array>
#include <cstdint>

class QLabel;
class QPushButton;
class QWidget;

// What the utility mixer's input and output strips share besides the fader law.

// The system database's tables, as its signal look-ups take them.
constexpr uint32_t kVMixSourceTable = 1;
constexpr uint32_t kVMixDestinationTable = 0;

// A mixer's inputs are destination signals and its outputs source signals of the unit, numbered
// in one set of its own: the signal id of number `number` of unit `trellId`.
[[nodiscard]] uint32_t VMixSignalId(int trellId, int number);

// Moves the five scale labels of a fader (top mark first) along its slider, keeping their height:
// the top mark level with the slider's top, the next three at its quarters, the bottom mark ending
// just below the slider.
void PlaceScaleLabels(const QWidget& slider, const std::array<QLabel*, 5>& labels);

// A signal name on a strip's label or button: cut with an ellipsis when it does not fit, whole in
// the tooltip.
void ShowName(QLabel& label, const QString& name);
void ShowName(QPushButton& button, const QString& name);
