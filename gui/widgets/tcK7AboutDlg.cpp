/*
 * Fills the About dialog from its form and composes the version text shown in it. VersionText is
 * static and works from its arguments, so the text can be made without a dialog.
 */
#include "gui/widgets/tcK7AboutDlg.h"

#include "common/core/SharedHelpers.h"
#include "gui/appbase/AppVersion.h"
#include "gui/widgets/ProgramImages.h"

#include <QApplication>
#include <QPixmap>

#include "ui_tcK7AboutDlg.h"

tcK7AboutDlg::tcK7AboutDlg(QWidget* parent, const QStringList& arguments)
    : QDialog(parent), m_ui(std::make_unique<Ui::tcK7AboutDlgClass>())
{
    InitProgramImages();
    m_ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowIcon(QApplication::windowIcon());
    m_ui->label_icon->setPixmap(
        QPixmap(ResourcePath(QStringLiteral("small_icon.png"), QStringLiteral(":/Resources"))));
    m_ui->label_version->setText(VersionText(QCoreApplication::applicationName(), arguments));
    connect(m_ui->pushButton_aboutQt, &QPushButton::clicked, this,
            &tcK7AboutDlg::slot_pushButton_aboutQt);
    connect(m_ui->pushButton_close, &QPushButton::clicked, this, &QDialog::reject);
    // Comes after the version text is set, since its number of lines depends on the command line.
    adjustSize();
}

tcK7AboutDlg::~tcK7AboutDlg() = default;

QString tcK7AboutDlg::VersionText(const QString& applicationName, const QStringList& arguments)
{
    QString text = applicationName;
    text += QStringLiteral("\nVersion: %1").arg(tcAppVersion::Text());
    // The compiler inserts these when it compiles this source file, so the time is that of its
    // last compilation, not of the link.
    text += QStringLiteral(" - Built: %1 %2").arg(QLatin1String(__DATE__), QLatin1String(__TIME__));
    text += QStringLiteral("\n\nCopyright \u00A9 2009-2026 Quillfaire. All rights reserved.");
    // The first argument is the program itself and is not listed.
    if (arguments.size() > 1) {
        text += QStringLiteral("\n\nCommand Line Arguments");
        for (const QString& argument : arguments.mid(1)) {
            // A switch starts a new line and its value stays beside it: "-a", "1", "-b" become "-a
            // 1" and "-b" on two lines.
            text += argument.startsWith(QLatin1Char('-')) ? QLatin1Char('\n') : QLatin1Char(' ');
            text += argument;
        }
        text += QLatin1Char('\n');
    }
    return text;
}

void tcK7AboutDlg::slot_pushButton_aboutQt()
{
    QApplication::aboutQt();
}
