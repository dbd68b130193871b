/*
 * Gathers a number, name, location, signal template and network settings for one unit, given by
 * its MAC, and sends them as a single locator command. The constructor fills the form from the
 * record, the roster and the network; after that, a change of strategy, number or network setting
 * ends in refreshNetwork. That hands the fields to m_network, shows its suggestions, checks the
 * result and enables or disables Configure. The record read at opening serves the form, while the
 * command goes to the unit as looked up again when Configure is pressed.
 */
#include "gui/widgets/tcK7DetachedInitializeDlg.h"

#include "common/core/SharedHelpers.h"
#include "common/core/TextHelpers.h"
#include "gui/comm/tcHubReader.h"
#include "gui/comm/tcSquare.h"
#include "gui/comm/tcTrellRoster.h"
#include "gui/discovery/tcK7LocatorClient.h"
#include "gui/widgets/LocatorCommands.h"
#include "gui/widgets/ProgramImages.h"

#include "ui_tcK7DetachedInitializeDlg.h"

#include <QHeaderView>
#include <QSignalBlocker>
#include <QTableWidgetItem>

using namespace IddTlnxLocator;

namespace {

constexpr int kPictureSize = 10;
// The values are the table's column indexes, so kColumnCount must stay last to give their number.
enum teColumn {
    kColumnName,
    kColumnStatus,
    kColumnCount
};

QPixmap Picture(const char* file)
{
    const QPixmap picture(ResourcePath(QLatin1String(file), QStringLiteral(":/Resources")));
    return picture.scaled(kPictureSize, kPictureSize, Qt::IgnoreAspectRatio,
                          Qt::SmoothTransformation);
}

// The route master's address texts, or empty ones when the hub holds no proxy of it.
tcInitializeNetwork::tcHost RouteMasterHost(const tcHubReader& units)
{
    const tcSquare* square = units.GetSquare(units.RouteMasterId());
    if (square == nullptr)
        return {};
    const tcSquareState& state = square->State();
    return {state.addressText, state.subnetText, state.gatewayText};
}

// The chosen card's address and, when the card is listed, its mask and gateway.
tcInitializeNetwork::tcHost CardHost(const QString& address, const tfListAdapters& listAdapters)
{
    tcInitializeNetwork::tcHost card{address, {}, {}};
    // Without a chosen card the adapters are not listed at all.
    if (address.isEmpty())
        return card;
    const std::vector<tcNetworkAdapter> adapters = listAdapters();
    std::string mask;
    std::string gateway;
    // Mask and gateway are looked up separately, so a card without a gateway still contributes its
    // mask.
    if (get_adapter_mask(adapters, address.toStdString(), mask))
        card.mask = QString::fromStdString(mask);
    if (get_adapter_gateway(adapters, address.toStdString(), gateway))
        card.gateway = QString::fromStdString(gateway);
    return card;
}

} // namespace

tcK7DetachedInitializeDlg::tcK7DetachedInitializeDlg(const tcPageContext& context,
                                                     const QString& macText, QWidget* parent,
                                                     tfListAdapters listAdapters)
    : QDialog(parent), m_ui(std::make_unique<Ui::tcK7DetachedInitializeDlgClass>()),
      m_context(context), m_macText(macText)
{
    m_ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    m_ui->label_macaddr->setText(m_macText);
    InitProgramImages();
    m_pictureNo = Picture("cfg_no.png");
    m_pictureYes = Picture("cfg_yes.png");

    bool listed = false;
    // Without a locator the record keeps its default state and the unit's address text stays
    // empty; the dialog still opens, but Configure stays disabled.
    if (m_context.locator != nullptr)
        m_record = m_context.locator->get_dev_info_by_mac(tcString(m_macText), &listed);
    QString unitIp;
    if (listed && m_record.IsIpSet(kIpAddr))
        unitIp = QString::fromStdString(Ipv4ToStr(m_record.GetIp(kIpAddr)));
    // A unit that was never part of a system reports no id (or 0): it gets a name and an address
    // from the system's own; one that was keeps its settings in view.
    const bool newUnit = m_record.GetDetail("TrellID").toQString().toInt() == 0;
    // A detail that is no number also converts to 0 and counts as new. The two flags start equal
    // but then go their own ways: typing a name clears the first, the network radio buttons set
    // the second.
    m_autoName = newUnit;
    m_useSuggested = newUnit;
    m_network =
        tcInitializeNetwork(m_context.units.RouteMasterId(), RouteMasterHost(m_context.units),
                            CardHost(m_context.NicAddress(), listAdapters), unitIp);

    // These handlers can be connected before the form is filled: clicked and textEdited come from
    // the operator and not from setChecked or setText, and the functions that fill the combos
    // block their signals.
    connect(m_ui->radioButton_add_trell, &QRadioButton::clicked, this,
            &tcK7DetachedInitializeDlg::slot_radioButton_strategy_clicked);
    connect(m_ui->radioButton_replace_trell, &QRadioButton::clicked, this,
            &tcK7DetachedInitializeDlg::slot_radioButton_strategy_clicked);
    connect(m_ui->checkBox_recover_config, &QCheckBox::clicked, this,
            &tcK7DetachedInitializeDlg::slot_checkBox_recover_config_clicked);
    connect(m_ui->radioButton_network_suggestions, &QRadioButton::clicked, this,
            &tcK7DetachedInitializeDlg::slot_radioButton_network_clicked);
    connect(m_ui->radioButton_network_custom, &QRadioButton::clicked, this,
            &tcK7DetachedInitializeDlg::slot_radioButton_network_clicked);
    connect(m_ui->comboBox_trell_id, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &tcK7DetachedInitializeDlg::slot_comboBox_trell_id_current_index_changed);
    connect(m_ui->comboBox_sig_template, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &tcK7DetachedInitializeDlg::slot_comboBox_sig_template_current_index_changed);
    connect(m_ui->comboBox_device_subnet_mask, QOverload<int>::of(&QComboBox::currentIndexChanged),
            this, &tcK7DetachedInitializeDlg::slot_comboBox_subnet_mask_current_index_changed);
    connect(m_ui->lineEdit_name, &QLineEdit::textEdited, this,
            &tcK7DetachedInitializeDlg::slot_lineEdit_name_edited);
    connect(m_ui->lineEdit_device_ip, &QLineEdit::textEdited, this,
            &tcK7DetachedInitializeDlg::slot_lineEdit_device_ip_edited);
    connect(m_ui->lineEdit_device_gateway_ip, &QLineEdit::textEdited, this,
            &tcK7DetachedInitializeDlg::slot_lineEdit_device_gateway_edited);
    connect(m_ui->pushButton_configure_trell, &QPushButton::clicked, this,
            &tcK7DetachedInitializeDlg::slot_pushButton_configure_trell);
    connect(m_ui->pushButton_Cancel, &QPushButton::clicked, this,
            &tcK7DetachedInitializeDlg::slot_pushButton_cancel);

    // The order matters. updateVerification writes into the table items made here, selectMask
    // searches the masks, and the automatic name needs a selected id.
    initVerificationTable();
    fillTrellIds();
    fillTemplates();
    fillMasks();
    // The unit's own name goes in first; updateAutoName below replaces it for a new unit when an
    // id is selected.
    m_ui->lineEdit_name->setText(m_record.GetName().toQString());
    m_ui->lineEdit_location->setText(m_record.GetLocation().toQString());
    suggestNetwork();
    updateStrategyButtons();
    updateAutoName();
    refreshNetwork();
}

tcK7DetachedInitializeDlg::~tcK7DetachedInitializeDlg() = default;

void tcK7DetachedInitializeDlg::slot_pushButton_cancel()
{
    done(0);
}

void tcK7DetachedInitializeDlg::slot_pushButton_configure_trell()
{
    const int trellId = selectedTrellId();
    // Repeats the conditions of the button, as the id and the addresses go into the command. The
    // lookup below relies on the button being enabled only with a locator.
    if (trellId == 0 || !m_network.IsSendable())
        return;
    bool listed = false;
    // Looked up afresh because the unit may have changed or gone since the dialog opened. If it is
    // gone, the dialog closes with the same result as Cancel.
    const tcDevInfo unit = m_context.locator->get_dev_info_by_mac(tcString(m_macText), &listed);
    if (!listed) {
        done(0);
        return;
    }

    tcDevInfo change;
    // Tells the unit what to do when the id is already taken. A recover tick left over from the
    // replace strategy has no effect while adding, since the add case is tested first.
    change.SetDetail("Conflict", m_strategyAdd ? "reject"
                                 : m_recover   ? "restore_replace"
                                               : "replace");
    // With id 5 and template 2 the suffix becomes "id=5,tm=2", and the factory detail below
    // ":<crc>:f:id=5,tm=2". Without a positive template number the "tm" part is left out.
    QString suffix = QStringLiteral("id=%1").arg(trellId);
    const int templateNumber =
        TemplateNumber(OfferedTemplates(m_record), m_ui->comboBox_sig_template->currentText());
    if (templateNumber > 0)
        suffix += QStringLiteral(",tm=%1").arg(templateNumber);
    // An empty name or location is left out of the command rather than sent as an empty text.
    if (!m_ui->lineEdit_name->text().isEmpty())
        change.SetName(tcString(m_ui->lineEdit_name->text()));
    if (!m_ui->lineEdit_location->text().isEmpty())
        change.SetLocation(tcString(m_ui->lineEdit_location->text()));
    // The mask comes from the prefix stored with the combo entry. Gateway and address come from
    // m_network and not from the line edits, so what is sent is what IsSendable has judged.
    change.SetIp(kIpNetmask, PrefixMask(m_ui->comboBox_device_subnet_mask->currentData().toInt()));
    change.SetIp(kIpGateway, m_network.Gateway());
    change.SetIp(kIpAddr, m_network.DeviceAddress());
    change.SetDetail("factory",
                     tcString(QStringLiteral(":%1:f:%2").arg(unit.IdentityCrc()).arg(suffix)));
    const bool sent =
        SendLocatorCommand(m_context, QStringLiteral("Trell Initialize"), unit, change);
    // The caller gets 1 only when the command was reported as sent; a failed send gives 0, like
    // Cancel.
    done(sent ? 1 : 0);
}

void tcK7DetachedInitializeDlg::slot_radioButton_strategy_clicked(bool)
{
    m_strategyAdd = m_ui->radioButton_add_trell->isChecked();
    // The two strategies offer different ids, so the list is refilled first. It is refilled with
    // its signals blocked, which is why the name and the network, both dependent on the id, are
    // updated explicitly here.
    fillTrellIds();
    updateStrategyButtons();
    updateAutoName();
    refreshNetwork();
}

void tcK7DetachedInitializeDlg::slot_checkBox_recover_config_clicked(bool checked)
{
    // The box is enabled for the replace strategy only, where it asks the unit to take back the
    // configuration saved for the unit it replaces.
    m_recover = checked;
}

void tcK7DetachedInitializeDlg::slot_comboBox_trell_id_current_index_changed(int)
{
    updateAutoName();
    refreshNetwork();
}

void tcK7DetachedInitializeDlg::slot_comboBox_sig_template_current_index_changed(int)
{
    // The template is read when Configure is pressed.
}

void tcK7DetachedInitializeDlg::slot_lineEdit_device_ip_edited(const QString& text)
{
    // Stores the raw text; refreshNetwork then has it applied and checked, so the table follows
    // each keystroke.
    m_network.SetDeviceIpText(text);
    refreshNetwork();
}

void tcK7DetachedInitializeDlg::slot_comboBox_subnet_mask_current_index_changed(int)
{
    refreshNetwork();
}

void tcK7DetachedInitializeDlg::slot_lineEdit_device_gateway_edited(const QString& text)
{
    m_network.SetGatewayText(text);
    refreshNetwork();
}

void tcK7DetachedInitializeDlg::slot_lineEdit_name_edited(const QString&)
{
    // The operator's own name is kept from now on when another id is chosen. setText does not emit
    // textEdited, so the automatic name does not end up here.
    m_autoName = false;
}

void tcK7DetachedInitializeDlg::slot_radioButton_network_clicked(bool)
{
    // Both radio buttons lead here, so the state is read from one of them instead of from the
    // signal's argument.
    m_useSuggested = m_ui->radioButton_network_suggestions->isChecked();
    refreshNetwork();
}

void tcK7DetachedInitializeDlg::fillTrellIds()
{
    // Adding offers free ids, worked out from the roster or, without one, from an empty list of
    // known ids. Replacing offers the roster's ids; without a roster the list stays empty, no id
    // is selected and Configure is disabled.
    QList<int> ids;
    if (m_context.trells != nullptr) {
        QList<int> known;
        if (m_strategyAdd) {
            m_context.trells->export_trell_list(known);
            ids = FreeTrellIds(known, kMaxOfferedIds);
        } else {
            m_context.trells->export_trell_map(ids);
        }
    } else if (m_strategyAdd) {
        ids = FreeTrellIds({}, kMaxOfferedIds);
    }
    QComboBox& combo = *m_ui->comboBox_trell_id;
    // Clearing and filling would emit currentIndexChanged and run the id handler on a half-built
    // list. The blocker holds until the function returns.
    const QSignalBlocker blocker(combo);
    const QString previous = combo.currentText();
    combo.clear();
    for (int id : ids)
        combo.addItem(QString::number(id), id);
    // The selection is kept by its text. If "7" was chosen as a free id and the other strategy
    // does not offer it, the first entry is selected; in an empty list index 0 selects nothing.
    const int again = combo.findText(previous);
    combo.setCurrentIndex(again >= 0 ? again : 0);
}

void tcK7DetachedInitializeDlg::fillTemplates()
{
    QComboBox& combo = *m_ui->comboBox_sig_template;
    const QSignalBlocker blocker(combo);
    const QString previous = combo.currentText();
    combo.clear();
    // The entries carry no number: Configure finds the template's number again from the selected
    // text and the same record.
    for (const tcSignalTemplate& offered : OfferedTemplates(m_record))
        combo.addItem(offered.text);
    const int again = combo.findText(previous, Qt::MatchExactly | Qt::MatchCaseSensitive);
    combo.setCurrentIndex(again >= 0 ? again : 0);
}

void tcK7DetachedInitializeDlg::fillMasks()
{
    QComboBox& combo = *m_ui->comboBox_device_subnet_mask;
    const QSignalBlocker blocker(combo);
    const QString previous = combo.currentText();
    combo.clear();
    // Each entry shows the mask as text and keeps its prefix length as data, which is what the
    // network code and the command read.
    for (int prefix = kMinPrefix; prefix <= kMaxPrefix; ++prefix)
        combo.addItem(MaskText(prefix), prefix);
    // Unlike the other lists this one does not fall back to the first entry: with no earlier
    // choice found, no mask is current until selectMask sets one.
    const int again = combo.findText(previous);
    combo.setCurrentIndex(again);
}

void tcK7DetachedInitializeDlg::selectMask(int prefix)
{
    QComboBox& combo = *m_ui->comboBox_device_subnet_mask;
    // applyNetworkMode calls this in the middle of a refresh; an unblocked change of index would
    // start a second refresh inside the first.
    const QSignalBlocker blocker(combo);
    int index = combo.findText(MaskText(prefix));
    // A prefix outside the list falls back to the default one, and to the first entry if that is
    // missing too.
    if (index < 0)
        index = combo.findText(MaskText(kDefaultPrefix));
    combo.setCurrentIndex(index >= 0 ? index : 0);
}

void tcK7DetachedInitializeDlg::initVerificationTable()
{
    QTableWidget& table = *m_ui->tableWidget_verifications;
    table.setRowCount(tcInitializeNetwork::kRowCount);
    table.setColumnCount(kColumnCount);
    table.setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Status")});
    for (int row = 0; row < tcInitializeNetwork::kRowCount; ++row) {
        // The table takes ownership of the items. They are made once, and updateVerification
        // afterwards changes only their text and icon.
        table.setItem(
            row, kColumnName,
            new QTableWidgetItem(QString::fromLatin1(tcInitializeNetwork::kRowNames[row])));
        // A placeholder: the constructor's refreshNetwork overwrites it with the real result.
        table.setItem(row, kColumnStatus,
                      new QTableWidgetItem(QIcon(m_pictureYes), QStringLiteral("ok")));
    }
    table.horizontalHeader()->setStretchLastSection(true);
    table.resizeColumnsToContents();
    table.resizeRowsToContents();
}

void tcK7DetachedInitializeDlg::suggestNetwork()
{
    m_network.Suggest();
    // Provisional for a unit that already had an id: applyNetworkMode then switches to the custom
    // button and leaves the values filled in below as a starting point for editing.
    m_ui->radioButton_network_suggestions->setChecked(true);
    selectMask(m_network.WorkingSubnet().prefix);
    m_ui->lineEdit_device_gateway_ip->setText(m_network.GatewayText());
    m_ui->lineEdit_device_ip->setText(m_network.DeviceIpText());
}

void tcK7DetachedInitializeDlg::applyNetworkMode()
{
    // Setting the buttons from the flag emits no clicked signal, so the handler is not entered
    // again.
    m_ui->radioButton_network_suggestions->setChecked(m_useSuggested);
    m_ui->radioButton_network_custom->setChecked(!m_useSuggested);
    for (QWidget* field : {static_cast<QWidget*>(m_ui->label_device_ip),
                           static_cast<QWidget*>(m_ui->lineEdit_device_ip),
                           static_cast<QWidget*>(m_ui->label_device_subnet_mask),
                           static_cast<QWidget*>(m_ui->comboBox_device_subnet_mask),
                           static_cast<QWidget*>(m_ui->label_device_gateway),
                           static_cast<QWidget*>(m_ui->lineEdit_device_gateway_ip)})
        field->setEnabled(!m_useSuggested);

    // With no mask selected the data is invalid and a prefix of 0 is passed on.
    const QVariant prefix = m_ui->comboBox_device_subnet_mask->currentData();
    m_network.Apply(m_useSuggested, selectedTrellId(), prefix.isValid() ? prefix.toInt() : 0);
    // Must follow Apply, which works out the values for the selected id. In custom mode the fields
    // are left alone, as rewriting them would disturb the operator's typing.
    if (m_useSuggested) {
        m_ui->lineEdit_device_ip->setText(m_network.DeviceIpText());
        selectMask(m_network.WorkingSubnet().prefix);
        m_ui->lineEdit_device_gateway_ip->setText(m_network.GatewayText());
    }
}

void tcK7DetachedInitializeDlg::updateVerification()
{
    QString collision;
    // An address that is not valid is not searched for. An empty text tells Verify that no other
    // unit holds the address.
    if (m_network.DeviceAddressValid() && !findCollision(m_network.DeviceAddress(), collision))
        collision.clear();
    const tcInitializeNetwork::tlRows rows = m_network.Verify(collision);
    QTableWidget& table = *m_ui->tableWidget_verifications;
    // Row numbers of the result and of the table correspond, both running to kRowCount.
    for (int row = 0; row < tcInitializeNetwork::kRowCount; ++row) {
        QTableWidgetItem* status = table.item(row, kColumnStatus);
        status->setText(rows[row].status);
        status->setIcon(QIcon(rows[row].good ? m_pictureYes : m_pictureNo));
    }
    table.horizontalHeader()->setStretchLastSection(true);
    table.resizeColumnsToContents();
    table.resizeRowsToContents();
    // Comes with every verification so that the button cannot lag behind the values just checked.
    updateConfigureButton();
}

void tcK7DetachedInitializeDlg::updateStrategyButtons()
{
    m_ui->radioButton_add_trell->setChecked(m_strategyAdd);
    m_ui->radioButton_replace_trell->setChecked(!m_strategyAdd);
    m_ui->checkBox_recover_config->setChecked(m_recover);
    // The tick is kept while adding but cannot be changed; it counts again when the operator
    // returns to replacing.
    m_ui->checkBox_recover_config->setEnabled(!m_strategyAdd);
}

void tcK7DetachedInitializeDlg::updateAutoName()
{
    // Pads the id to at least two digits: 7 gives "Trell07", 12 gives "Trell12" and 123 gives
    // "Trell123". Without an id the name is left as it is.
    if (m_autoName && selectedTrellId() != 0)
        m_ui->lineEdit_name->setText(
            QStringLiteral("Trell%1").arg(selectedTrellId(), 2, 10, QLatin1Char('0')));
}

void tcK7DetachedInitializeDlg::updateConfigureButton()
{
    // The unit takes what it is sent, unchecked: never an address that is none, nor a command
    // without an id.
    m_ui->pushButton_configure_trell->setEnabled(m_context.locator != nullptr &&
                                                 selectedTrellId() != 0 && m_network.IsSendable());
}

bool tcK7DetachedInitializeDlg::findCollision(uint32_t address, QString& text) const
{
    // Without a locator there is nothing to compare with, and the address counts as free.
    if (m_context.locator == nullptr)
        return false;
    const tcK7LocatorClient& locator = *m_context.locator;
    for (const tcLocatorDevKey& key : locator.get_dev_list()) {
        bool found = false;
        // The list holds keys only, and a unit may be gone by the time its record is fetched, so
        // each lookup is checked.
        const tcDevInfo other = locator.get_dev_info_by_ip_crc(key.address, key.crc, &found);
        // The unit being set up is skipped by its MAC text; otherwise keeping its present address
        // would be reported as a collision with itself.
        if (!found || other.GetMacText().toQString() == m_macText || !other.IsIpSet(kIpAddr) ||
            other.GetIp(kIpAddr) != address)
            continue;
        // Only the first unit found is described. It is named by its name, with the location if it
        // has one; an unnamed unit is identified by its MAC address instead.
        text = QStringLiteral("Collides with %1. ").arg(other.GetProduct().toQString());
        if (!other.GetName().toQString().isEmpty()) {
            text += QStringLiteral(" Name: %1").arg(other.GetName().toQString());
            if (!other.GetLocation().toQString().isEmpty())
                text += QStringLiteral(" / %1").arg(other.GetLocation().toQString());
        } else {
            text += QStringLiteral(" MAC address: %1").arg(other.GetMacText().toQString());
        }
        return true;
    }
    return false;
}

int tcK7DetachedInitializeDlg::selectedTrellId() const
{
    // With no current entry the data is invalid and converts to 0, which Configure, the automatic
    // name and the button treat as no id.
    return m_ui->comboBox_trell_id->currentData().toInt();
}

void tcK7DetachedInitializeDlg::refreshNetwork()
{
    // The mode is applied first because the verification judges the values Apply has just set.
    applyNetworkMode();
    updateVerification();
}
