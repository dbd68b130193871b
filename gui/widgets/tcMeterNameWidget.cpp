/*
 * Fills all three labels once, in the constructor, and shows either the centre one or the outer
 * pair.
 */
#include "gui/widgets/tcMeterNameWidget.h"

#include "ui_tcMeterNameWidget.h"

tcMeterNameWidget::tcMeterNameWidget(const QString& leftName, const QString& rightName,
                                     QWidget* parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::tcMeterNameWidgetClass>())
{
    m_ui->setupUi(this);
    const bool same = leftName == rightName;
    m_ui->label_cntr->setText(leftName);
    m_ui->label_left->setText(leftName);
    m_ui->label_rght->setText(rightName);
    m_ui->label_cntr->setVisible(same);
    m_ui->label_left->setVisible(!same);
    m_ui->label_rght->setVisible(!same);
}

tcMeterNameWidget::~tcMeterNameWidget() = default;

QString tcMeterNameWidget::CentreText() const
{
    return m_ui->label_cntr->text();
}

bool tcMeterNameWidget::IsCentred() const
{
    // Asks for isHidden, as isVisible would also be false while the parent window is not shown
    // yet.
    return !m_ui->label_cntr->isHidden();
}
