#include "gui/widgets/tcNICSelectDlg.h"

#include "gui/appbase/LogCategories.h"
#include "gui/widgets/tcAsker.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <utility>

namespace {

void Warn(const QString& text)
{
    static_cast<void>(
        Asker().Box(tcAsker::teBox::Warning, nullptr, QApplication::applicationName(), text));
}

} // namespace

tcNICSelectDlg::tcNICSelectDlg(QWidget* parent, tfListAdapters listAdapters)
    : QDialog(parent), m_listAdapters(std::move(listAdapters))
{
    setObjectName(QStringLiteral("tcNICSelectDlgClass"));
    resize(520, 143);
    setMinimumSize(520, 110);
    setMaximumSize(520, 5000);
    setWindowTitle(tr("Network Interfaces"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowIcon(QApplication::windowIcon());
    setModal(true);

    QFont font9 = font();
    font9.setPointSize(9);
    auto* label =
        new QLabel(tr("Please select the interface connected to the TLNX network:"), this);
    label->setObjectName(QStringLiteral("lbNIC"));
    label->setFont(font9);
    m_list = new QComboBox(this);
    m_list->setObjectName(QStringLiteral("cbNICSelect"));
    m_list->setFont(font9);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("pbNICCancel"));
    cancel->setMinimumWidth(75);
    auto* ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(QStringLiteral("pbNICOK"));
    ok->setMinimumWidth(75);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    buttons->addItem(new QSpacerItem(337, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    auto* column = new QVBoxLayout(this);
    column->addItem(new QSpacerItem(20, 1, QSizePolicy::Minimum, QSizePolicy::Expanding));
    column->addWidget(label);
    column->addWidget(m_list);
    column->addItem(new QSpacerItem(20, 2, QSizePolicy::Minimum, QSizePolicy::Expanding));
    column->addLayout(buttons);

    connect(cancel, &QPushButton::clicked, this, &tcNICSelectDlg::onNICSelectCancel);
    connect(ok, &QPushButton::clicked, this, &tcNICSelectDlg::onNICSelectOK);
}

int tcNICSelectDlg::populate(bool force)
{
    m_list->clear();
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
        m_list->addItem(QStringLiteral("%1 [%2]").arg(description, address), address);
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
    m_list->setCurrentIndex(0);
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
    const std::string chosen = m_list->currentData().toString().toStdString();
    for (const tcNetworkAdapter& adapter : adapters) {
        if (IsValidAdapter(adapter) && adapter.ipAddress == chosen) {
            m_selected = adapter;
            return;
        }
    }
}
