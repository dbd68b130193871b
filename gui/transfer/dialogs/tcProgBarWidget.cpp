/*
 * Sets a QProgressBar between thin margins and passes values through; the bar ignores one outside
 * 0..100, so Value then returns the last one accepted.
 */
#include "gui/transfer/dialogs/tcProgBarWidget.h"

#include <QProgressBar>
#include <QVBoxLayout>

tcProgBarWidget::tcProgBarWidget(QWidget* parent) : QWidget(parent), m_bar(new QProgressBar(this))
{
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->addWidget(m_bar, 0, Qt::AlignVCenter);
}

void tcProgBarWidget::SetValue(int percent)
{
    m_bar->setValue(percent);
}

int tcProgBarWidget::Value() const
{
    return m_bar->value();
}
