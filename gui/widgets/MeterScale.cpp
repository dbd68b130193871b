/*
 * Gives a meter strip its style classes, scale texts and small fonts. Texts and marks are paired
 * by position, "0" with marks[0] down to "-40" with marks[6], and the group box and each label
 * must exist.
 */
#include "gui/widgets/MeterScale.h"

#include <QFont>
#include <QLabel>
#include <QVariant>
#include <QWidget>

void DressMeterStrip(QWidget* groupBox, const tcMeterScaleLabels& scale)
{
    static const std::array<const char*, 7> kTexts{"0", "-8", "-14", "-20", "-26", "-32", "-40"};
    groupBox->setProperty("class", QStringLiteral("metergroup QGroupBox"));
    for (size_t i = 0; i < scale.marks.size(); ++i) {
        QLabel* mark = scale.marks[i];
        mark->setText(QString::fromLatin1(kTexts[i]));
        mark->setProperty("class", QStringLiteral("meter QLabel"));
        QFont font = mark->font();
        // Only the size changes; the label keeps the rest of its font.
        font.setPointSize(7);
        mark->setFont(font);
    }
    QFont titleFont = scale.title->font();
    titleFont.setPointSize(6);
    scale.title->setFont(titleFont);
}
