/*
 * Lets the operator pick one network card from a fresh list of the machine's adapters. populate
 * fills the combo box with the valid ones, makes the first the selection and runs the dialog only
 * when there is a choice or it is forced. OK lists the adapters again and looks the chosen address
 * up there, while Cancel leaves the selection as populate set it.
 */
#include "gui/widgets/tcNICSelectDlg.h"

#include "gui/appbase/LogCategories.h"
#include "gui/widgets/tcAsker.h"

#include "ui_tcNICSelectDlg.h"

#include <QApplication>
#include <QPushButton>

#include <utility>

namespace {

void Warn(const QString& text)
{
    static_cast<void>(
        Asker().Box(tcAsker::teBox::Warning, nullptr, QApplication::applicationName(), text));
}

} // namespace

tcNICSelectDlg::tcNICSelectDlg(QWidget* parent, tfListAdapters listAdapters)
    : QDialog(parent), m_ui(std::make_unique<Ui::tcNICSelectDlgClass>()),
      m_listAdapters(std::move(listAdapters))
{
    m_ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowIcon(QApplication::windowIcon());
    connect(m_ui->pbNICCancel, &QPushButton::clicked, this, &tcNICSelectDlg::onNICSelectCancel);
    connect(m_ui->pbNICOK, &QPushButton::clicked, this, &tcNICSelectDlg::onNICSelectOK);
}

// Defaulted here because unique_ptr needs the complete form class to delete it, and the header
// only declares that class.
tcNICSelectDlg::~tcNICSelectDlg() = default;

int tcNICSelectDlg::populate(bool force)
{
    m_ui->cbNICSelect->clear();
    const std::vector<tcNetworkAdapter> adapters = m_listAdapters();
    if (adapters.empty()) {
        qCDebug(lcApp) << "No Adapters Found";
        m_adapterCount = 0;
        Warn(QStringLiteral("No Adapters Found! Please check if Network hardware is installed."));
        return 0;
    }
    int count = 0;
    for (const tcNetworkAdapter& adapter : adapters) {
        const QString address = QString::fromStdString(adapter.ipAddress);
        const QString description = QString::fromStdString(adapter.description);
        if (!IsValidAdapter(adapter)) {
            qCDebug(lcApp).noquote() << QStringLiteral("Adapter has No/Invalid IP Address [%1]- %2")
                                            .arg(address, description);
            continue;
        }
        qCDebug(lcApp).noquote() << QStringLiteral("Found [%1] - %2").arg(address, description);
        // The address goes in as the item's data, so onNICSelect can match on it without parsing
        // the label.
        m_ui->cbNICSelect->addItem(QStringLiteral("%1 [%2]").arg(description, address), address);
        // The first valid card is selected before the dialog runs, so a single card (result 0) or
        // a cancelled dialog still leaves a selection to read.
        if (count == 0)
            m_selected = adapter;
        ++count;
    }
    m_adapterCount = count;
    if (count == 0) {
        qCDebug(lcApp) << "No valid adapter Found.";
        Warn(QStringLiteral("No valid adapter Found. Check Network Adapter Configuration"));
        return 0;
    }
    m_ui->cbNICSelect->setCurrentIndex(0);
    if (count > 1 || force)
        return Asker().Exec(*this);
    return 0;
}

void tcNICSelectDlg::onNICSelectCancel()
{
    reject();
}

void tcNICSelectDlg::onNICSelectOK()
{
    // The selection is updated before accept ends the modal run, so it is ready when populate
    // returns.
    onNICSelect();
    accept();
}

void tcNICSelectDlg::onNICSelect()
{
    const std::vector<tcNetworkAdapter> adapters = m_listAdapters();
    if (adapters.empty()) {
        Warn(QStringLiteral("Failed to Retrieve Network Adapter Details"));
        return;
    }
    const std::string chosen = m_ui->cbNICSelect->currentData().toString().toStdString();
    for (const tcNetworkAdapter& adapter : adapters) {
        if (IsValidAdapter(adapter) && adapter.ipAddress == chosen) {
            m_selected = adapter;
            return;
        }
    }
}
