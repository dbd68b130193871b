#pragma once

#include <QDialog>
#include <QMap>
#include <QString>
#include <QWidget>

#include <memory>

class QPlainTextEdit;
class tcSquareManager;
namespace Ui {
class tcConsoleDlgClass;
}

// One unit's page of the console: what was sent and what the unit answered, read-only.
class tcConsoleTrellPage : public QWidget
{
    Q_OBJECT

public:
    tcConsoleTrellPage(int trellId, QWidget* parent);

    int trell_id() const { return m_trellId; }
    // At the end, unchanged; the view follows.
    void append(const QString& text);
    QString text() const;

private:
    int m_trellId;
    QPlainTextEdit* m_text;
};

// The non-modal console in which an engineer types command lines for a unit's text console and
// reads its answers: a tab per unit, never removed while the dialog lives. Lines go through the
// hub as Console String messages. GUI thread only.
class tcConsoleDlg : public QDialog
{
    Q_OBJECT

public:
    // A page for every started unit, in the hub's order.
    explicit tcConsoleDlg(tcSquareManager& hub, QWidget* parent = nullptr);
    ~tcConsoleDlg() override;
    tcConsoleDlg(const tcConsoleDlg&) = delete;
    tcConsoleDlg& operator=(const tcConsoleDlg&) = delete;

    // "<name>[<id>]"; nothing when the unit has a page already, whatever the name.
    void add_trell_page(int trellId, const QString& name);
    // Null when the unit has no page.
    tcConsoleTrellPage* page(int trellId) const { return m_pages.value(trellId); }

public slots:
    // Output of a unit without page is dropped.
    void slot_console_message(int trellId, QString text);
    void onSend();

private:
    tcSquareManager& m_hub;
    std::unique_ptr<Ui::tcConsoleDlgClass> m_ui;
    QMap<int, tcConsoleTrellPage*> m_pages;
};
