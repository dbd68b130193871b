#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSet>
#include <QStringList>
#include <QStyle>
#include <QStyleOption>
#include <QTableView>
#include <QTreeView>

#include <algorithm>
#include <cmath>

// What a person checks on the saved picture of a window, for the tests that save one: each check
// gives the faults it finds in one text, each naming its widget, so that a test compares it with
// an empty text and a failure shows every fault at once. Sizes are what the style lays out at the
// window's present size. Header only, as the test support library has no widgets.
namespace ScreenChecks {

inline QString Faults(QStringList faults)
{
    faults.removeAll(QString());
    return faults.join(QStringLiteral("; "));
}

inline QString NameOf(const QWidget& widget)
{
    return widget.objectName().isEmpty() ? QString::fromLatin1(widget.metaObject()->className())
                                         : widget.objectName();
}

// `window` and every widget in it.
inline QList<const QWidget*> WithChildren(const QWidget& window)
{
    QList<const QWidget*> widgets{&window};
    for (const QWidget* child : window.findChildren<QWidget*>())
        widgets << child;
    return widgets;
}

// The part of `widget` that is on view, in `window`'s coordinates: its rectangle cut by each
// ancestor up to the window, a scroll area's viewport among them.
inline QRect OnView(const QWidget& widget, const QWidget& window)
{
    if (&widget == &window)
        return window.rect();
    QRect rect(widget.mapTo(&window, QPoint()), widget.size());
    for (const QWidget* up = widget.parentWidget(); up != nullptr && up != &window;
         up = up->parentWidget())
        rect &= QRect(up->mapTo(&window, QPoint()), up->size());
    return rect & window.rect();
}

// Of the children of `window` with those object names, the ones missing, hidden, or not wholly on
// view.
inline QString NotWhollyShown(const QWidget& window, const QStringList& names)
{
    QStringList faults;
    for (const QString& name : names) {
        const QWidget* widget = window.findChild<QWidget*>(name);
        if (widget == nullptr)
            faults << name + QStringLiteral(": missing");
        else if (!widget->isVisibleTo(&window))
            faults << name + QStringLiteral(": hidden");
        else if (OnView(*widget, window) != QRect(widget->mapTo(&window, QPoint()), widget->size()))
            faults << name + QStringLiteral(": not wholly on view");
    }
    return Faults(faults);
}

// One text that needs `needed` pixels where `room` are on view; empty when it fits.
inline QString Cut(const QString& where, const QString& text, int needed, int room)
{
    if (needed <= room)
        return QString();
    return QStringLiteral("%1: \"%2\" needs %3 px, has %4").arg(where, text).arg(needed).arg(room);
}

// The width of `rect` of `widget` that is on view in `window`.
inline int RoomOnView(const QWidget& widget, const QRect& rect, const QWidget& window)
{
    const QRect onView = OnView(widget, window).translated(-widget.mapTo(&window, QPoint()));
    return (rect & onView).width();
}

inline QString CutButtonText(const QAbstractButton& button, const QWidget& window)
{
    const bool push = qobject_cast<const QPushButton*>(&button) != nullptr;
    const bool check = qobject_cast<const QCheckBox*>(&button) != nullptr;
    const bool radio = qobject_cast<const QRadioButton*>(&button) != nullptr;
    if (button.text().isEmpty() || !(push || check || radio))
        return QString();
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    option.icon = button.icon();
    option.iconSize = button.iconSize();
    const QStyle::SubElement contents = check   ? QStyle::SE_CheckBoxContents
                                        : radio ? QStyle::SE_RadioButtonContents
                                                : QStyle::SE_PushButtonContents;
    const QRect room = button.style()->subElementRect(contents, &option, &button);
    int needed = button.fontMetrics().size(Qt::TextShowMnemonic, button.text()).width();
    if (!button.icon().isNull())
        needed += button.iconSize().width() + 4;
    return Cut(NameOf(button), button.text(), needed, RoomOnView(button, room, window));
}

inline QString CutLabelText(const QLabel& label, const QWidget& window)
{
    if (label.text().isEmpty())
        return QString();
    const int room = RoomOnView(label, label.rect(), window);
    if (!label.wordWrap())
        return Cut(NameOf(label), label.text(), label.sizeHint().width(), room);
    // A wrapped text is cut when its lines need more height than the label has.
    return Cut(NameOf(label) + QStringLiteral(" (height)"), label.text(),
               label.heightForWidth(room), label.height());
}

inline QString CutGroupBoxTitle(const QGroupBox& box, const QWidget& window)
{
    if (box.title().isEmpty())
        return QString();
    QStyleOptionGroupBox option;
    option.initFrom(&box);
    option.text = box.title();
    option.textAlignment = box.alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (box.isFlat())
        option.features |= QStyleOptionFrame::Flat;
    const QRect title =
        box.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &box);
    return Cut(NameOf(box), box.title(), title.width(),
               RoomOnView(box, title & box.rect(), window));
}

inline QString CutLineEditText(const QLineEdit& edit, const QWidget& window)
{
    if (edit.text().isEmpty())
        return QString();
    QStyleOptionFrame option;
    option.initFrom(&edit);
    option.lineWidth =
        edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
    const QRect contents =
        edit.style()->subElementRect(QStyle::SE_LineEditContents, &option, &edit);
    // The line edit keeps a margin of 2 px on each side of its text.
    const int needed = edit.fontMetrics().horizontalAdvance(edit.displayText()) + 4;
    return Cut(NameOf(edit), edit.text(), needed,
               RoomOnView(edit, contents.marginsRemoved(edit.textMargins()), window));
}

inline QString CutComboText(const QComboBox& combo, const QWidget& window)
{
    if (combo.currentText().isEmpty() || combo.isEditable())
        return QString();
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    option.currentText = combo.currentText();
    option.frame = combo.hasFrame();
    option.subControls = QStyle::SC_All;
    const QRect field = combo.style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                      QStyle::SC_ComboBoxEditField, &combo);
    // The style draws the text 1 px in from each side of the field.
    return Cut(NameOf(combo), combo.currentText(),
               combo.fontMetrics().horizontalAdvance(combo.currentText()) + 2,
               RoomOnView(combo, field, window));
}

// The shown sections of a header; a section that may be drawn highlighted is measured in bold.
inline QStringList CutHeaderTexts(const QHeaderView& header, const QWidget& window)
{
    QStringList faults;
    if (header.model() == nullptr)
        return faults;
    // A header is named after its view, unless it has a name of its own.
    const QString name = header.objectName().isEmpty() && header.parentWidget() != nullptr
                             ? NameOf(*header.parentWidget()) + QStringLiteral(" header")
                             : NameOf(header);
    QFont font = header.font();
    font.setBold(font.bold() || header.highlightSections());
    const QFontMetrics metrics(font);
    for (int section = 0; section < header.count(); ++section) {
        if (header.isSectionHidden(section))
            continue;
        const QString text =
            header.model()->headerData(section, header.orientation(), Qt::DisplayRole).toString();
        if (text.isEmpty())
            continue;
        QStyleOptionHeader option;
        option.initFrom(&header);
        option.orientation = header.orientation();
        if (header.orientation() == Qt::Horizontal)
            option.state |= QStyle::State_Horizontal;
        option.section = section;
        option.text = text;
        option.textAlignment = header.defaultAlignment();
        const int start = header.sectionViewportPosition(section);
        option.rect = header.orientation() == Qt::Horizontal
                          ? QRect(start, 0, header.sectionSize(section), header.height())
                          : QRect(0, start, header.width(), header.sectionSize(section));
        if (header.isSortIndicatorShown() && header.sortIndicatorSection() == section)
            option.sortIndicator = header.sortIndicatorOrder() == Qt::AscendingOrder
                                       ? QStyleOptionHeader::SortDown
                                       : QStyleOptionHeader::SortUp;
        const QRect label =
            header.style()->subElementRect(QStyle::SE_HeaderLabel, &option, &header);
        faults << Cut(QStringLiteral("%1 section %2").arg(name).arg(section), text,
                      metrics.horizontalAdvance(text), RoomOnView(header, label, window));
    }
    return faults;
}

// The cells of `view` that are on view in its viewport, with their children.
inline QStringList CutCellTexts(const QAbstractItemView& view, const QWidget& window,
                                const QModelIndex& parent = QModelIndex())
{
    QStringList faults;
    const QAbstractItemModel* model = view.model();
    if (model == nullptr)
        return faults;
    const QRect viewport =
        OnView(*view.viewport(), window).translated(-view.viewport()->mapTo(&window, QPoint()));
    for (int row = 0; row < model->rowCount(parent); ++row) {
        for (int column = 0; column < model->columnCount(parent); ++column) {
            const QModelIndex index = model->index(row, column, parent);
            const QRect cell = view.visualRect(index) & viewport;
            const QString text = index.data(Qt::DisplayRole).toString();
            if (cell.isEmpty() || text.isEmpty())
                continue;
            faults << Cut(
                QStringLiteral("%1 row %2 column %3").arg(NameOf(view)).arg(row).arg(column), text,
                view.sizeHintForIndex(index).width(), cell.width());
        }
        faults << CutCellTexts(view, window, model->index(row, 0, parent));
    }
    return faults;
}

// Whether `widget` reaches past the viewport of a scroll area around it that can scroll: its texts
// are scrolled partly out of sight there, not cut.
inline bool ScrolledPartly(const QWidget& widget, const QWidget& window)
{
    const QRect rect(widget.mapTo(&window, QPoint()), widget.size());
    for (const QWidget* up = widget.parentWidget(); up != nullptr && up != &window;
         up = up->parentWidget()) {
        const auto* area = qobject_cast<const QAbstractScrollArea*>(up);
        if (area == nullptr || (area->horizontalScrollBar()->maximum() == 0 &&
                                area->verticalScrollBar()->maximum() == 0))
            continue;
        const QWidget& viewport = *area->viewport();
        if (!QRect(viewport.mapTo(&window, QPoint()), viewport.size()).contains(rect))
            return true;
    }
    return false;
}

// Every text of `window` and of the widgets on view in it that is cut short: labels, push
// buttons, check boxes, radio buttons, group box titles, line edits, combo boxes, header sections
// and the cells of item views. A widget scrolled partly out of sight is not cut.
inline QString CutTexts(const QWidget& window)
{
    QStringList faults;
    for (const QWidget* widget : WithChildren(window)) {
        if (!widget->isVisibleTo(&window) || OnView(*widget, window).isEmpty() ||
            ScrolledPartly(*widget, window))
            continue;
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            faults << CutLabelText(*label, window);
        else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            faults << CutButtonText(*button, window);
        else if (const auto* box = qobject_cast<const QGroupBox*>(widget))
            faults << CutGroupBoxTitle(*box, window);
        else if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
            faults << CutLineEditText(*edit, window);
        else if (const auto* combo = qobject_cast<const QComboBox*>(widget))
            faults << CutComboText(*combo, window);
        else if (const auto* header = qobject_cast<const QHeaderView*>(widget))
            faults << CutHeaderTexts(*header, window);
        else if (const auto* view = qobject_cast<const QAbstractItemView*>(widget))
            faults << CutCellTexts(*view, window);
    }
    return Faults(faults);
}

// `window` and the item views on view in it whose header stretches its last section and whose
// sections still end short of the viewport's right edge, leaving a blank strip.
inline QString UnfilledViews(const QWidget& window)
{
    QStringList faults;
    for (const QWidget* widget : WithChildren(window)) {
        const auto* view = qobject_cast<const QAbstractItemView*>(widget);
        const QHeaderView* header = nullptr;
        if (const auto* tree = qobject_cast<const QTreeView*>(view))
            header = tree->header();
        else if (const auto* table = qobject_cast<const QTableView*>(view))
            header = table->horizontalHeader();
        if (header == nullptr || !header->stretchLastSection() || header->count() == 0 ||
            !view->isVisibleTo(&window))
            continue;
        if (header->length() < view->viewport()->width())
            faults << QStringLiteral("%1: its columns take %2 of %3 px")
                          .arg(NameOf(*view))
                          .arg(header->length())
                          .arg(view->viewport()->width());
    }
    return Faults(faults);
}

// Whether `picture` shows a drawing: some pixel at least half opaque, and more than one colour
// among such pixels (a blank fill is no drawing).
inline bool ShowsADrawing(const QImage& picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    QSet<QRgb> colours;
    for (int y = 0; y < image.height() && colours.size() < 2; ++y) {
        for (int x = 0; x < image.width() && colours.size() < 2; ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) >= 128)
                colours.insert(pixel);
        }
    }
    return colours.size() >= 2;
}

// The relative luminance of a colour, 0 for black to 1 for white, as contrast ratios use it.
inline double Luminance(QRgb rgb)
{
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(rgb)) + 0.7152 * linear(qGreen(rgb)) + 0.0722 * linear(qBlue(rgb));
}

// The contrast ratio (1 to 21) of a text in `picture`, a grab of the place where it stands: its
// most common colour is the background, and the colour farthest from it in luminance the text's
// solid strokes. Ordinary text reads at 4.5 and more.
inline double TextContrast(const QImage& picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    }
    QRgb background = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    const double back = Luminance(background);
    double ratio = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const double ink = Luminance(it.key());
        ratio = std::max(ratio, (std::max(ink, back) + 0.05) / (std::min(ink, back) + 0.05));
    }
    return ratio;
}

} // namespace ScreenChecks
