#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The one-line find bar of a crosspoint dialog: it collects the text and the side searched and
// emits them; the dialog searches and reports back a status text, which the bar shows ("Not
// Found" turns the text field red). Sides: 1 sources, 0 destinations, -1 neither. Directions of
// sig_find_string: 0 the side changed, 2 previous, 3 next, 4 the text was edited.
class tcFindWidget : public QWidget
{
    Q_OBJECT

public:
    explicit tcFindWidget(QWidget* parent = nullptr);

    // Selects the side without emitting anything.
    void set_type(bool source);
    QLineEdit* line_edit() const { return m_text; }
    QLabel* status_label() const { return m_status; }
    QPushButton* prev_button() const { return m_prev; }
    QPushButton* next_button() const { return m_next; }
    QRadioButton* source_button() const { return m_source; }
    QRadioButton* destination_button() const { return m_destination; }

signals:
    void sig_find_showWidget(bool show);
    void sig_find_string(int side, const QString& text, int direction);
    void sig_find_clear(int side);

public slots:
    void slot_find_status(const QString& text);
    void slot_pushButton_quit();
    void slot_lineEdit_find_edited(const QString& text);
    void slot_pushButton_prev();
    void slot_pushButton_next();
    void slot_radioButton_type();

protected:
    void showEvent(QShowEvent* event) override;

private:
    int Side() const;
    void Press(QPushButton* pressed, QPushButton* released);

    QPushButton* m_quit;
    QRadioButton* m_source;
    QRadioButton* m_destination;
    QLineEdit* m_text;
    QLabel* m_status;
    QPushButton* m_prev;
    QPushButton* m_next;
};
