#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class tcMeterNameWidgetClass;
}

// The names above a strip: one centred name when left and right are the same, else a left and a
// right name.
class tcMeterNameWidget : public QWidget
{
    Q_OBJECT

public:
    tcMeterNameWidget(const QString& leftName, const QString& rightName, QWidget* parent = nullptr);
    ~tcMeterNameWidget() override;

    QString CentreText() const;
    bool IsCentred() const;

private:
    std::unique_ptr<Ui::tcMeterNameWidgetClass> m_ui;
};
