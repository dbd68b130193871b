/*
 * Builds the SDP text of each stream of one source signal once, at construction, and offers the
 * current tab's text for the clipboard or a file. FillTabs reads the signal and adds to m_texts
 * and to the tab widget in step, so a tab's index is also the index of its text. Copy and save
 * both go through CurrentText, which relies on that match.
 */
#include "gui/signals/widgets/tcSigSDPDlg.h"

#include "common/platform/PlainFile.h"
#include "gui/appbase/LogCategories.h"
#include "gui/appbase/PacketTimeText.h"
#include "gui/appbase/tcAppGlobalBase.h"
#include "gui/db/tcDbController.h"
#include "gui/signals/tcSigSDP.h"
#include "gui/widgets/tcAsker.h"
#include "gui/widgets/tcPageContext.h"
#include "gui/widgets/tcPrefManager.h"

#include "ui_tcSigSDPDlg.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QSaveFile>
#include <QTextEdit>

namespace {

constexpr uint32_t kSourceDirection = 1;

} // namespace

tcSigSDPDlg::tcSigSDPDlg(const tcPageContext& context, uint32_t sourceId, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::tcSigSDPDlgClass>()), m_db(context.db),
      m_units(context.units), m_labels(context.app), m_prefs(context.prefs), m_signalId(sourceId)
{
    m_ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowIcon(QApplication::windowIcon());
    setWindowTitle(QStringLiteral("SDP File for TLNX Source Signal: %1")
                       .arg(context.app.sig_id_text(sourceId)));
    // The page that comes with the form goes before FillTabs runs, otherwise the tab widget would
    // hold one page more than m_texts. The pointer is cleared because m_ui lives on.
    delete m_ui->tab;
    m_ui->tab = nullptr;
    connect(m_ui->pushButton_copy, &QPushButton::clicked, this, &tcSigSDPDlg::slot_pushButton_copy);
    connect(m_ui->pushButton_save, &QPushButton::clicked, this, &tcSigSDPDlg::slot_pushButton_save);
    connect(m_ui->pushButton_close, &QPushButton::clicked, this,
            &tcSigSDPDlg::slot_pushButton_close);
    FillTabs();
}

// Defined here, where the form class is complete, as the unique_ptr needs in order to delete it.
tcSigSDPDlg::~tcSigSDPDlg() = default;

QTabWidget* tcSigSDPDlg::Tabs() const
{
    return m_ui->tabWidget;
}

void tcSigSDPDlg::FillTabs()
{
    if (!m_db.GetSignal(kSourceDirection, m_signalId, m_signal))
        return;
    const std::vector<tcSrcStream> streams = m_signal.GetStreams();
    for (size_t i = 0; i < streams.size(); ++i) {
        const QString text = tcSigSDP::BuildSdp(m_units, m_labels, m_signal, static_cast<int>(i));
        m_texts.append(text);
        auto* page = new QWidget;
        auto* layout = new QHBoxLayout(page);
        auto* box = new QTextEdit(page);
        box->setPlainText(text);
        layout->addWidget(box);
        m_ui->tabWidget->insertTab(static_cast<int>(i), page, PacketTimeText(streams[i].samples));
    }
}

bool tcSigSDPDlg::CurrentText(QString& text) const
{
    const int index = m_ui->tabWidget->currentIndex();
    // Without tabs the current index is -1, so the range check also covers a signal that was not
    // found.
    if (index < 0 || index >= m_texts.size())
        return false;
    text = m_texts[index];
    return true;
}

void tcSigSDPDlg::slot_pushButton_copy()
{
    QString text;
    if (CurrentText(text))
        QApplication::clipboard()->setText(text);
}

void tcSigSDPDlg::slot_pushButton_save()
{
    QString text;
    if (!CurrentText(text))
        return;
    const QString path =
        Asker().File(tcAsker::teFile::Save, this, QStringLiteral("Save SDP to File"),
                     m_prefs != nullptr ? m_prefs->GetDataFolder() : QString(),
                     QStringLiteral("Text files (*.txt);;All files (*.*)"));
    if (path.isEmpty())
        return;
    // The new file would take the place of a FIFO, a socket or a device of that name.
    if (IsNotPlainTarget(path)) {
        static_cast<void>(Asker().Box(tcAsker::teBox::Warning, this,
                                      QStringLiteral("Save SDP to File"), NotPlainSaveText(path)));
        return;
    }
    QSaveFile file(path);
    // Saved text gets a final newline that the copied text does not have.
    const QByteArray bytes = (text + QLatin1Char('\n')).toUtf8();
    // Commit is reached only after a complete write; a failure at any of the three steps leaves an
    // existing file unchanged and is logged.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text) || file.write(bytes) != bytes.size() ||
        !file.commit())
        qCWarning(lcApp, "Error: %s writing: %s", qPrintable(file.errorString()), qPrintable(path));
}

void tcSigSDPDlg::slot_pushButton_close()
{
    reject();
}
