/*
 * Settles which network card the program uses, as a pair of address and MAC. SettleNic lists the
 * cards once and offers ValidateNic one candidate pair after another until one is applied, and
 * opens the dialog if none is. Both strings are passed by reference, so a repaired half reaches
 * the caller and the log.
 */
#include "gui/app/NicValidation.h"

#include "common/core/TextHelpers.h"
#include "gui/app/tcAppGlobal.h"
#include "gui/appbase/LogCategories.h"
#include "gui/appbase/tcNicChoice.h"
#include "gui/widgets/tcAsker.h"
#include "gui/widgets/tcNICSelectDlg.h"

#include <QApplication>

#include <utility>

std::optional<std::array<uint8_t, 6>> MacForAddress(const std::vector<tcNetworkAdapter>& adapters,
                                                    const QString& text)
{
    const std::string wanted = text.toStdString();
    for (const tcNetworkAdapter& adapter : adapters) {
        if (adapter.name == wanted || adapter.ipAddress == wanted)
            return adapter.mac;
    }
    return std::nullopt;
}

QString MacText(const std::array<uint8_t, 6>& mac)
{
    return QString::fromStdString(MacToStr(mac.data()));
}

bool ValidateNic(tcAppGlobal& app, const std::vector<tcNetworkAdapter>& adapters, QString& address,
                 QString& mac)
{
    if (!address.isEmpty() && !mac.isEmpty()) {
        const auto found = MacForAddress(adapters, address);
        // The MAC is compared as text in MacText's form. A stored \"02:00:00:0a:0b:0c\" therefore
        // fails here against \"02:00:00:0A:0B:0C\", and the address step below rewrites it in
        // capitals.
        if (found && MacText(*found) == mac) {
            app.nic().set_nic(address, mac);
            return true;
        }
    }
    if (!address.isEmpty()) {
        std::array<uint8_t, 6> found{};
        if (get_adapter_mac(adapters, address.toStdString(), found)) {
            mac = MacText(found);
            app.nic().set_nic(address, mac);
            return true;
        }
    }
    // Reached when no card has the address, for example after the card was given a new one: the
    // MAC is kept and the address replaced.
    if (!mac.isEmpty()) {
        std::array<uint8_t, 6> wanted{};
        ParseMac(mac.toStdString(), wanted.data());
        std::string found;
        if (get_adapter_ip(adapters, wanted, found)) {
            address = QString::fromStdString(found);
            app.nic().set_nic(address, mac);
            return true;
        }
    }
    // Both strings are still as handed in, since each step writes to them only on success.
    return false;
}

void SettleNic(tcAppGlobal& app, const tfListAdapters& listAdapters)
{
    const std::vector<tcNetworkAdapter> adapters = listAdapters();
    QString address = app.nic().get_nic_address();
    QString mac = app.nic().get_nic_mac();
    bool valid = ValidateNic(app, adapters, address, mac);
    // All three pairs are read before the loop starts, even when the stored pair was valid.
    for (const auto& [otherAddress, otherMac] :
         {app.ini_nic(), app.system_registry_nic(), app.user_registry_nic()}) {
        if (valid)
            break;
        address = otherAddress;
        mac = otherMac;
        valid = ValidateNic(app, adapters, address, mac);
    }
    if (!valid) {
        tcNICSelectDlg dialog(nullptr, listAdapters);
        if (dialog.populate(false) == QDialog::Accepted) {
            const tcNetworkAdapter chosen = dialog.selected_adapter();
            address = QString::fromStdString(chosen.ipAddress);
            mac = MacText(chosen.mac);
            app.nic().set_nic(address, mac);
        } else if (dialog.adapter_count() > 1) {
            // With one card or none, a cancelled dialog passes without this warning.
            static_cast<void>(Asker().Box(
                tcAsker::teBox::Warning, nullptr, QApplication::applicationName(),
                QStringLiteral(
                    "Your PC has multiple network interfaces\nand you have not specified "
                    "which adapter\nis connected to the TLNX network. Your GUI may\nnot "
                    "function as expected until you assign the correct network")));
        }
    }
    // If no card was settled, this logs the last pair tried, not an applied one.
    qCDebug(lcApp).noquote() << "NIC Address" << address;
    qCDebug(lcApp).noquote() << "NIC MAC Address" << mac;
}
