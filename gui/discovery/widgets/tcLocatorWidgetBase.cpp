/*
 * Runs the device list page: client signals become row changes in the model, and the filter tree
 * and choice lists are rebuilt from that model a moment later. A derived class assigns its control
 * pointers and then calls InitWidgets, which makes the models and connections; many controls may
 * be null and are then skipped. Add, replace and delete signals go through ApplyDevInfo or
 * RemoveDevInfo to sig_refresh, which starts the timer behind slot_refresh_timer. Ticks in the
 * tree travel the other way, through slot_selector_item_changed to the proxy. m_lock is held
 * across calls that take it again on the same thread, so it has to be recursive.
 */
#include "gui/discovery/widgets/tcLocatorWidgetBase.h"

#include "common/core/tcDevInfo.h"
#include "gui/discovery/tcK7LocatorClient.h"
#include "gui/discovery/widgets/tcLocatorSortFilterProxyModel.h"
#include "gui/discovery/widgets/tcModelLocator.h"
#include "gui/widgets/tcAsker.h"
#include "gui/widgets/tcPageContext.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMutexLocker>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTableView>
#include <QTableWidget>

#include <algorithm>
#include <array>

using IddTlnxLocator::tcDevInfo;

namespace {

// A burst of answers (a whole network answering one ping) settles into one rebuild of the tree.
constexpr int kRefreshDelayMs = 300;

// Filter pane width beside the table; a default filter starts with the pane collapsed.
constexpr int kFilterPaneWidth = 100;
// QSplitter treats the sizes as shares of the space it has: 100 and 800 give the filter pane about
// a ninth of the width, and 0 in place of 100 collapses it.
constexpr int kTablePaneWidth = 800;

// The selector tree's levels: name and the model column each filters.
const QList<QPair<QString, int>> kSelectorLevels = {
    {QStringLiteral("Vendor"), tcModelLocator::kColVendor},
    {QStringLiteral("Category"), tcModelLocator::kColCategory},
    {QStringLiteral("Product"), tcModelLocator::kColProduct},
    {QStringLiteral("Component"), tcModelLocator::kColComponent},
};

// Headers of the details table, by column.
const std::array<const char*, 4> kDetailHeaders = {"", "Name", "Value", "Writable"};

// A form without the button counts as unchecked, so the default filter is not applied to arriving
// records there.
bool IsChecked(const QRadioButton* button)
{
    return button != nullptr && button->isChecked();
}

int RowHeight(const QWidget& view)
{
    const QFontMetrics metrics(view.font());
    return metrics.ascent() + metrics.descent() + 6;
}

} // namespace

// The client is taken by dereferencing context.locator, so it must not be null, and it has to
// outlive the calls this widget makes on it.
tcLocatorWidgetBase::tcLocatorWidgetBase(const tcPageContext& context, QWidget* parent,
                                         uint32_t features)
    : QWidget(parent), m_context(context), m_locator(*context.locator), m_features(features)
{
    // A child, so that tests can find the timer and count the rebuilds it starts.
    m_refreshTimer.setParent(this);
    // The timer is a member as well as a child. Members are destroyed before the QWidget base, and
    // a dying child takes itself off its parent's list, so the parent does not delete it a second
    // time.
    m_refreshTimer.setObjectName(QStringLiteral("refreshTimer"));
}

tcLocatorWidgetBase::~tcLocatorWidgetBase() = default;

bool tcLocatorWidgetBase::HasDefaultFilter() const
{
    return !m_defaultVendor.isEmpty() || !m_defaultProducts.isEmpty() ||
           !m_defaultComponents.isEmpty();
}

void tcLocatorWidgetBase::SetDefaultFilter(const QString& vendor, const QStringList& products,
                                           const QStringList& components)
{
    // Stays held through do_refresh below, where slot_button_clear locks it again on this thread.
    QMutexLocker locker(&m_lock);
    m_defaultVendor = vendor;
    m_defaultProducts = products;
    m_defaultComponents = components;
    // Before InitWidgets there are no controls yet: the filter is only stored.
    if (!Has(LocView) || m_groupView == nullptr)
        return;
    m_groupView->setVisible(HasDefaultFilter());
    // The filter is applied to records as they arrive in the Default view, so a new filter needs a
    // fresh ping there; in the other view the listed rows do not depend on it.
    if (IsChecked(m_radioViewDefault))
        do_refresh();
}

bool tcLocatorWidgetBase::MatchesDefaultFilter(const QString& vendor, const QString& product,
                                               const QString& component) const
{
    if (m_defaultVendor.isEmpty())
        return true;
    const bool anyProduct = m_defaultProducts.isEmpty();
    const bool anyComponent = m_defaultComponents.isEmpty();
    if (anyProduct && anyComponent)
        return true;
    if (vendor != m_defaultVendor)
        return false;
    // Here a vendor is set and matches, and at least one list is not empty. With products A and B
    // and no components, a device passes as product A or B whatever its component is.
    return (anyProduct || m_defaultProducts.contains(product)) &&
           (anyComponent || m_defaultComponents.contains(component));
}

// Must run once, after the control pointers are set: a second run would add the tree's roots again
// and double the connections. The client's signals are connected last, when the model and proxy
// they lead to exist.
void tcLocatorWidgetBase::InitWidgets()
{
    if (m_splitterHorizontal != nullptr) {
        m_splitterHorizontal->setSizes(
            {HasDefaultFilter() ? 0 : kFilterPaneWidth, kTablePaneWidth});
        m_splitterHorizontal->setCollapsible(0, true);
        m_splitterHorizontal->setCollapsible(1, false);
        m_splitterHorizontal->setHandleWidth(5);
    }
    if (m_splitterVertical != nullptr)
        m_splitterVertical->setSizes({600, 60});
    if (m_labelNetworkReboot != nullptr)
        m_labelNetworkReboot->clear();
    if (m_buttonSelectNic != nullptr)
        m_buttonSelectNic->setVisible(Has(LocNic));
    if (Has(LocNic) && m_labelNetworkAddress != nullptr)
        m_labelNetworkAddress->setText(m_context.NicAddress());
    if (Has(LocView)) {
        if (m_groupView != nullptr)
            m_groupView->setVisible(HasDefaultFilter());
        // setChecked does not emit clicked, the signal the view slot listens to, so choosing the
        // view here starts no ping.
        if (m_radioViewDefault != nullptr)
            m_radioViewDefault->setChecked(true);
    }
    // The roots have to exist before the first rebuild, since AddValue skips a value whose column
    // has no root.
    if (Has(LocSelector) && m_selector != nullptr)
        m_selector->AddRootItems(kSelectorLevels);

    m_model = new tcModelLocator(this);
    m_proxy = new tcLocatorSortFilterProxyModel(this);
    m_proxy->setDynamicSortFilter(true);
    m_proxy->setSourceModel(m_model);
    if (m_table != nullptr) {
        m_table->verticalHeader()->setDefaultSectionSize(RowHeight(*m_table));
        m_table->setModel(m_proxy);
        m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_table->horizontalHeader()->setStretchLastSection(true);
        m_table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_table->verticalHeader()->hide();
        m_table->setSortingEnabled(true);
        m_table->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(m_table, &QWidget::customContextMenuRequested, this,
                &tcLocatorWidgetBase::slot_PingContextMenu);
        // The selection model is the one setModel created above, so this has to follow it; giving
        // the table another model later would replace it and leave this connection behind.
        connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                &tcLocatorWidgetBase::slot_selectionChanged);
    }
    if (m_details != nullptr) {
        m_details->verticalHeader()->setDefaultSectionSize(RowHeight(*m_details));
        m_details->setColumnCount(int(kDetailHeaders.size()));
        for (size_t column = 0; column < kDetailHeaders.size(); ++column) {
            m_details->setHorizontalHeaderItem(
                int(column), new QTableWidgetItem(QLatin1String(kDetailHeaders[column])));
        }
        m_details->verticalHeader()->hide();
        m_details->horizontalHeader()->setStretchLastSection(true);
    }

    // Brings the editors and the status text to their empty state. It runs before the client's
    // signals are connected, so the deletions it causes in the client do not come back to this
    // widget.
    slot_button_clear();

    // Skips buttons the form lacks. `slot` may also be a signal, as for Close and OK, where the
    // click is passed on to whoever listens to this widget.
    const auto clicked = [this](QPushButton* button, auto slot) {
        if (button != nullptr)
            connect(button, &QPushButton::clicked, this, slot);
    };
    clicked(m_buttonRefresh, &tcLocatorWidgetBase::slot_button_ping);
    clicked(m_buttonClose, &tcLocatorWidgetBase::sig_button_close);
    clicked(m_buttonOk, &tcLocatorWidgetBase::sig_button_okay);
    clicked(m_buttonSelectNic, &tcLocatorWidgetBase::slot_button_selectNIC);
    clicked(m_buttonCancel, &tcLocatorWidgetBase::slot_pushButton_cancel);
    clicked(m_buttonApply, &tcLocatorWidgetBase::slot_pushButton_apply);
    clicked(m_buttonRebootOne, &tcLocatorWidgetBase::slot_reboot_one);
    clicked(m_buttonSetAllHostData, &tcLocatorWidgetBase::slot_button_setAll_host_data);
    clicked(m_buttonSetAllLocation, &tcLocatorWidgetBase::slot_button_setAll_location);
    clicked(m_buttonRebootSelected, &tcLocatorWidgetBase::slot_reboot_selected);
    for (QRadioButton* radio : {m_radioViewAll, m_radioViewDefault}) {
        if (radio != nullptr) {
            // clicked gives one call per click, where toggled would fire twice for a change of
            // view: for the button going off and for the one going on.
            connect(radio, &QRadioButton::clicked, this,
                    &tcLocatorWidgetBase::slot_radiobutton_view);
        }
    }

    const auto textChanged =
        QOverload<const QString&>::of(&tcLocatorWidgetBase::slot_prop_item_changed);
    for (QLineEdit* edit : {m_editIp, m_editNetmask, m_editGateway, m_editName, m_editLocation}) {
        // textEdited is not emitted by setText, so filling the editors from a record does not
        // count as an edit by the operator.
        if (edit != nullptr)
            connect(edit, &QLineEdit::textEdited, this, textChanged);
    }
    if (m_comboHostData != nullptr) {
        // Unlike textEdited, these two signals also fire when code changes the box, so
        // slot_prop_item_changed can be reached without the operator touching it.
        connect(m_comboHostData, &QComboBox::editTextChanged, this, textChanged);
        connect(m_comboHostData, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                QOverload<int>::of(&tcLocatorWidgetBase::slot_prop_item_changed));
    }
    if (m_details != nullptr) {
        connect(m_details, &QTableWidget::itemDoubleClicked, this,
                &tcLocatorWidgetBase::slot_detail_item_changed);
    }
    if (m_selector != nullptr) {
        connect(m_selector, &tcLocatorSelectorTreeWidget::sig_selector_item_changed, this,
                &tcLocatorWidgetBase::slot_selector_item_changed);
    }
    connect(this, &tcLocatorWidgetBase::sig_refresh, this, &tcLocatorWidgetBase::slot_refresh);

    m_refreshTimer.setSingleShot(true);
    connect(&m_refreshTimer, &QTimer::timeout, this, &tcLocatorWidgetBase::slot_refresh_timer);

    // Automatic connections: what the client emits on its receive threads arrives queued, what it
    // emits from clear_dev_list on this thread arrives at once, inside slot_button_clear.
    connect(&m_locator, &tcK7LocatorClient::sig_add_dev_info, this,
            &tcLocatorWidgetBase::slot_add_dev_info);
    connect(&m_locator, &tcK7LocatorClient::sig_del_dev_info, this,
            &tcLocatorWidgetBase::slot_del_dev_info);
    connect(&m_locator, &tcK7LocatorClient::sig_rep_dev_info, this,
            &tcLocatorWidgetBase::slot_rep_dev_info);
}

void tcLocatorWidgetBase::slot_radiobutton_view()
{
    if (!Has(LocView))
        return;
    if (m_splitterHorizontal != nullptr) {
        m_splitterHorizontal->setSizes(
            {IsChecked(m_radioViewDefault) ? 0 : kFilterPaneWidth, kTablePaneWidth});
    }
    // Records the Default view refused were never put in the model, so a change of view cannot
    // just refilter the rows; it has to ask the network again.
    do_refresh();
}

void tcLocatorWidgetBase::slot_add_dev_info(quint32 address, quint32 crc)
{
    bool found = false;
    // The signal carries just the address and CRC, and may have been queued, so the record is
    // looked up now. If the client has dropped or replaced it meanwhile, there is nothing to add.
    const tcDevInfo record = m_locator.get_dev_info_by_ip_crc(address, crc, &found);
    if (!found)
        return;
    if (IsChecked(m_radioViewDefault) &&
        !MatchesDefaultFilter(record.GetVendor().toQString(), record.GetProduct().toQString(),
                              record.GetComponent().toQString())) {
        return;
    }
    // The record's own CRC is passed as the old one, so a pair already listed finds the same row
    // twice and is left alone.
    ApplyDevInfo(address, record, crc);
}

void tcLocatorWidgetBase::slot_rep_dev_info(quint32 address, quint32 oldCrc, quint32 newCrc)
{
    bool found = false;
    const tcDevInfo record = m_locator.get_dev_info_by_ip_crc(address, newCrc, &found);
    if (!found) {
        // The new record is no longer with the client, so the old row has nothing to become and
        // goes.
        RemoveDevInfo(address, oldCrc);
        return;
    }
    // A device that stops matching the default view keeps its old row.
    if (IsChecked(m_radioViewDefault) &&
        !MatchesDefaultFilter(record.GetVendor().toQString(), record.GetProduct().toQString(),
                              record.GetComponent().toQString())) {
        return;
    }
    ApplyDevInfo(address, record, oldCrc);
}

void tcLocatorWidgetBase::slot_del_dev_info(quint32 address, quint32 crc)
{
    RemoveDevInfo(address, crc);
}

void tcLocatorWidgetBase::ApplyDevInfo(uint32_t serverIp, const tcDevInfo& record, uint32_t oldCrc)
{
    QMutexLocker locker(&m_lock);
    if (m_model == nullptr)
        return;
    // A row is found by server address and CRC together. If CRC 5 becomes 7, the row of 5 is
    // rewritten in place when 7 is not listed, and removed when 7 already has a row of its own.
    // With neither listed a row is added; with just the new one listed the model stays as it is.
    const int oldRow = m_model->FindRow(serverIp, oldCrc);
    const int newRow = m_model->FindRow(serverIp, record.GetCrc());
    if (oldRow < 0 && newRow < 0) {
        m_model->AddEntry({serverIp, record, 0});
    } else if (oldRow >= 0 && newRow < 0) {
        m_model->ReplaceEntry(serverIp, oldCrc, record);
        if (m_table != nullptr)
            m_table->viewport()->update();
    } else if (oldRow >= 0 && oldRow != newRow) {
        // The record it became is listed already. An addition of a listed pair (a late answer to
        // an earlier ping) finds its own row, which stays: the device is still there.
        m_model->removeRows(oldRow, 1);
        if (m_table != nullptr)
            m_table->viewport()->update();
    }
    emit sig_refresh();
}

void tcLocatorWidgetBase::RemoveDevInfo(uint32_t serverIp, uint32_t crc)
{
    QMutexLocker locker(&m_lock);
    if (m_model == nullptr)
        return;
    // No row is normal here: the Default view may have refused the device, or slot_button_clear
    // may have emptied the model first. Nothing changed then, so no rebuild is asked for.
    const int row = m_model->FindRow(serverIp, crc);
    if (row < 0)
        return;
    m_model->removeRows(row, 1);
    if (m_table != nullptr)
        m_table->viewport()->update();
    emit sig_refresh();
}

void tcLocatorWidgetBase::slot_refresh()
{
    // Starting a running timer restarts it, so the wait counts from the last change: answers at 0,
    // 100 and 250 ms give one rebuild at 550 ms. The table rows themselves do not wait for it.
    m_refreshTimer.start(kRefreshDelayMs);
}

void tcLocatorWidgetBase::slot_refresh_timer()
{
    const bool withSelector = Has(LocSelector) && m_selector != nullptr;
    if (withSelector)
        m_selector->ClearValues();
    m_macChoices.clear();
    m_addressChoices.clear();
    // Rows may go while the tree is filled: the count is read again for every row.
    for (int row = 0; row < m_model->rowCount(); ++row) {
        // Reads the source model, not the proxy, so values of rows now filtered out stay in the
        // tree and can still be ticked. The entry is kept in a local because `record` refers into
        // it.
        const tcModelLocator::tcEntry entry = m_model->GetEntry(row);
        const tcDevInfo& record = entry.record;
        if (withSelector) {
            m_selector->AddValue(tcModelLocator::kColVendor, record.GetVendor().toQString(), false);
            m_selector->AddValue(tcModelLocator::kColCategory, record.GetCategory().toQString(),
                                 false);
            m_selector->AddValue(tcModelLocator::kColProduct, record.GetProduct().toQString(),
                                 false);
            m_selector->AddValue(tcModelLocator::kColComponent, record.GetComponent().toQString(),
                                 false);
        }
        m_macChoices.append(record.GetMacText().toQString());
        m_addressChoices.append(record.GetIp(IddTlnxLocator::kIpAddr));
    }
    if (withSelector) {
        m_selector->sortItems(tcLocatorSelectorTreeWidget::kColumn, Qt::AscendingOrder);
        // The ticks the operator made survive while any of their values is still listed.
        if (!m_selector->RestoreSelection(m_proxy->GetSelection())) {
            // When something was restored, the selector's signal has already run
            // slot_selector_item_changed, which reread the ticks and refiltered. When nothing was,
            // the old selection would go on hiding rows with no tick left to show why, so it is
            // emptied.
            m_proxy->SetSelection({});
            m_proxy->invalidateFilter();
        }
        UpdateStatusText();
    }
    m_macChoices.removeDuplicates();
    std::sort(m_macChoices.begin(), m_macChoices.end());
    std::sort(m_addressChoices.begin(), m_addressChoices.end());
    // std::unique drops equal neighbours only, which is why the list is sorted first: 3, 1, 3
    // becomes 1, 3, 3 and then 1, 3.
    m_addressChoices.erase(std::unique(m_addressChoices.begin(), m_addressChoices.end()),
                           m_addressChoices.end());
    if (m_table != nullptr) {
        m_table->resizeColumnsToContents();
        m_table->horizontalHeader()->setStretchLastSection(true);
    }
}

void tcLocatorWidgetBase::slot_selector_item_changed()
{
    if (!Has(LocSelector) || m_selector == nullptr)
        return;
    // The proxy has to refilter before the status text is made, because that text counts the
    // proxy's rows.
    m_proxy->SetSelection(m_selector->GetSelection());
    m_proxy->invalidateFilter();
    UpdateStatusText();
}

void tcLocatorWidgetBase::UpdateStatusText()
{
    if (!Has(LocSelector) || m_labelStatus == nullptr || m_model == nullptr)
        return;
    const int total = m_model->rowCount();
    // The proxy counts the rows that pass the filter and the model counts them all: 2 of 5 passing
    // reads "Showing 2 of 5 entries".
    const int shown = m_proxy->rowCount();
    if (total == 0)
        m_labelStatus->setText(QStringLiteral("There are no entries"));
    else if (shown != total)
        m_labelStatus->setText(QStringLiteral("Showing %1 of %2 entries").arg(shown).arg(total));
    else if (total == 1)
        m_labelStatus->setText(QStringLiteral("Showing 1 entry"));
    else
        m_labelStatus->setText(QStringLiteral("Showing all %1 entries").arg(total));
}

void tcLocatorWidgetBase::slot_button_clear()
{
    // Held until clear_dev_list returns. The deletions it emits on this thread enter
    // RemoveDevInfo, which locks again, finds no row and returns without starting a rebuild.
    QMutexLocker locker(&m_lock);
    m_macChoices.clear();
    m_addressChoices.clear();
    if (m_model != nullptr && m_model->rowCount() > 0)
        m_model->removeRows(0, m_model->rowCount());
    // The ticks go with the values, but the proxy keeps its selection, and the next rebuild
    // restores the ticks from there.
    if (Has(LocSelector) && m_selector != nullptr)
        m_selector->ClearValues();
    UpdatePropertyEditors();
    UpdateStatusText();
    // Every listener hears each device go, the main window too; the rows here are gone already.
    m_locator.clear_dev_list();
}

void tcLocatorWidgetBase::do_refresh()
{
    // The clear comes before the ping; the other way round it could throw away answers that had
    // already arrived.
    slot_button_clear();
    // Set after the clear, which has just written "There are no entries" through UpdateStatusText
    // and would overwrite this text.
    if (Has(LocSelector) && m_labelStatus != nullptr)
        m_labelStatus->setText(QStringLiteral("Please wait..."));
    m_locator.send_ping();
}

void tcLocatorWidgetBase::slot_button_ping()
{
    do_refresh();
}

void tcLocatorWidgetBase::slot_button_selectNIC()
{
    // The box just informs, with no choice to act on, so its result is discarded explicitly.
    static_cast<void>(Asker().Box(tcAsker::teBox::Critical, this,
                                  QStringLiteral("Select TLNX Network"),
                                  QStringLiteral("Please go to System Preferences to select TLNX "
                                                 "Network.")));
}
