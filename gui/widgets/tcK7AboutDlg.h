#pragma once

#include <QCoreApplication>
#include <QDialog>
#include <QString>
#include <QStringList>

#include <memory>

namespace Ui {
class tcK7AboutDlgClass;
}

// The About dialog: the program's name, version, build time, the maker's notice and the command
// line the program was started with. The caller runs it modally through the asker.
class tcK7AboutDlg : public QDialog
{
    Q_OBJECT

public:
    explicit tcK7AboutDlg(QWidget* parent = nullptr,
                          const QStringList& arguments = QCoreApplication::arguments());
    ~tcK7AboutDlg() override;

    // The text of the version label; `arguments` starts with the program's own name.
    static QString VersionText(const QString& applicationName, const QStringList& arguments);

private slots:
    void slot_pushButton_aboutQt();

private:
    std::unique_ptr<Ui::tcK7AboutDlgClass> m_ui;
};
