/*
 * Makes the mixer's signal ids, lines up a fader's scale labels and fits names into labels and
 * buttons. Both ShowName overloads only work out the width free for text; the shared template cuts
 * the name and sets the tooltip.
 */
#include "gui/pages/audio/VMixStripParts.h"

#include "common/core/SignalId.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

namespace {

constexpr uint32_t kVMixSignalSet = 3;

template <class tWidget>
void ShowNameIn(tWidget& widget, const QString& name, int width)
{
    widget.setText(widget.fontMetrics().elidedText(name, Qt::ElideRight, width));
    widget.setToolTip(name);
}

} // namespace

uint32_t VMixSignalId(int trellId, int number)
{
    return MakeSigId(uint32_t(trellId), kSigDevTrell, kVMixSignalSet, uint32_t(number));
}

void PlaceScaleLabels(const QWidget& slider, const std::array<QLabel*, 5>& labels)
{
    // geometry() is in the parent's coordinates, so the labels must have the same parent as the
    // slider.
    const QRect track = slider.geometry();
    const int top = track.top();
    const int bottom = track.bottom();
    const int height = bottom - top + 1;
    // A slider with top 10 and height 200 gives 8, 54, 101 and 149.
    const std::array<int, 4> tops = {top - 2, top + height / 4 - 6, top + height / 2 - 9,
                                     top + 3 * (height / 4) - 11};
    for (size_t k = 0; k < tops.size(); ++k)
        labels[k]->move(labels[k]->x(), tops[k]);
    QLabel& last = *labels.back();
    // move() places the top edge, so the height is taken off: the label's last pixel row lands 2
    // below the slider's.
    last.move(last.x(), bottom + 2 - last.height() + 1);
}

void ShowName(QLabel& label, const QString& name)
{
    ShowNameIn(label, name, label.contentsRect().width());
}

void ShowName(QPushButton& button, const QString& name)
{
    QStyleOptionButton option;
    option.initFrom(&button);
    option.features = button.isFlat() ? QStyleOptionButton::Flat : QStyleOptionButton::None;
    const QRect text =
        button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
    ShowNameIn(button, name, text.width());
}
