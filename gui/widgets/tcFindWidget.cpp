/*
 * Offers a find bar that does no searching itself: each edit, button press or change of side goes
 * out as sig_find_string with the side, the text and a number telling the kinds of request apart.
 * The outcome comes back as text through slot_find_status, which also colours the field. The two
 * radio buttons hold the side, 1 for source and 0 for destination.
 */
#include "gui/widgets/tcFindWidget.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

QFrame* Separator()
{
    auto* line = new QFrame;
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QPushButton* FixedButton(const QString& text, bool checkable)
{
    auto* button = new QPushButton(text);
    button->setFixedSize(28, 24);
    button->setCheckable(checkable);
    button->setAutoExclusive(false);
    return button;
}

} // namespace

tcFindWidget::tcFindWidget(QWidget* parent)
    : QWidget(parent), m_quit(FixedButton(QStringLiteral(" X "), false)),
      m_source(new QRadioButton(QStringLiteral("Source"))),
      m_destination(new QRadioButton(QStringLiteral("Destination"))), m_text(new QLineEdit),
      m_status(new QLabel), m_prev(FixedButton(QStringLiteral("<"), true)),
      m_next(FixedButton(QStringLiteral(">"), true))
{
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(6);
    m_text->setFixedWidth(120);
    m_status->setFixedWidth(120);
    layout->addWidget(m_quit);
    layout->addWidget(new QLabel(QStringLiteral("Find:")));
    layout->addWidget(m_text);
    layout->addWidget(m_prev);
    layout->addWidget(m_next);
    layout->addWidget(Separator());
    layout->addWidget(m_source);
    layout->addWidget(m_destination);
    layout->addWidget(Separator());
    layout->addWidget(m_status);
    layout->addStretch();
    setStyleSheet(QStringLiteral("QPushButton:checked{background-color: rgb(179,230,255);}"));
    // The layout has by now made both radio buttons children of this widget, so they exclude each
    // other and checking one unchecks the other.
    m_source->setChecked(true);

    connect(m_quit, &QPushButton::clicked, this, &tcFindWidget::slot_pushButton_quit);
    connect(m_text, &QLineEdit::textEdited, this, &tcFindWidget::slot_lineEdit_find_edited);
    connect(m_prev, &QPushButton::clicked, this, &tcFindWidget::slot_pushButton_prev);
    connect(m_next, &QPushButton::clicked, this, &tcFindWidget::slot_pushButton_next);
    // clicked follows the operator's action only, so set_type can change the side without starting
    // a search; toggled would also fire for both buttons on each change.
    connect(m_source, &QRadioButton::clicked, this, &tcFindWidget::slot_radioButton_type);
    connect(m_destination, &QRadioButton::clicked, this, &tcFindWidget::slot_radioButton_type);
}

void tcFindWidget::set_type(bool source)
{
    (source ? m_source : m_destination)->setChecked(true);
}

int tcFindWidget::Side() const
{
    if (m_destination->isChecked())
        return 0;
    return m_source->isChecked() ? 1 : -1;
}

void tcFindWidget::slot_find_status(const QString& text)
{
    m_status->setText(text);
    // The words "Not Found" are matched exactly, case included, so the sender's wording decides
    // whether the field turns red.
    m_text->setStyleSheet(
        text.contains(QLatin1String("Not Found"))
            ? QStringLiteral("QLineEdit {color: white; background-color: #ff4d4d;}")
            : QString());
}

void tcFindWidget::slot_pushButton_quit()
{
    // Only asks to be hidden; the receiver of the signal does it.
    emit sig_find_showWidget(false);
}

void tcFindWidget::slot_lineEdit_find_edited(const QString& text)
{
    // An emptied field starts no search, and the result of the previous one is wiped here.
    if (text.isEmpty()) {
        m_status->clear();
        m_text->setStyleSheet(QString());
        return;
    }
    emit sig_find_string(Side(), text, 4);
}

void tcFindWidget::Press(QPushButton* pressed, QPushButton* released)
{
    // A click on a checkable button toggles it, so a second press of "<" would uncheck it; setting
    // the state here keeps the last direction highlighted.
    pressed->setChecked(true);
    pressed->setDefault(true);
    released->setChecked(false);
    released->setDefault(false);
}

void tcFindWidget::slot_pushButton_prev()
{
    Press(m_prev, m_next);
    emit sig_find_string(Side(), m_text->text(), 2);
}

void tcFindWidget::slot_pushButton_next()
{
    Press(m_next, m_prev);
    emit sig_find_string(Side(), m_text->text(), 3);
}

void tcFindWidget::slot_radioButton_type()
{
    const bool source = m_source->isChecked();
    // The side just left is cleared before the new one is searched: choosing Source clears side 0,
    // then searches side 1 for the same text.
    emit sig_find_clear(source ? 0 : 1);
    emit sig_find_string(source ? 1 : 0, m_text->text(), 0);
}

void tcFindWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Each showing starts without the last result, but the search text stays, ready to be used
    // again.
    m_status->clear();
    m_text->setStyleSheet(QString());
    m_text->setFocus(Qt::OtherFocusReason);
}
