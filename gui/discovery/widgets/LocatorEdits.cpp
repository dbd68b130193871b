/*
 * Works out which of the operator's edits have to be sent to a unit, and builds the texts that
 * show or name units. BuildLocatorChange compares each editor with two records: the one the
 * editors were filled from, which tells whether the operator touched it, and the present one,
 * which tells whether the value may be written and is still needed. Only values that differ from
 * both enter the change. Addresses come first, as they alone can refuse the whole edit.
 */
#include "gui/discovery/widgets/LocatorEdits.h"

#include "common/core/TextHelpers.h"

#include <QStringList>

using IddTlnxLocator::tcDevInfo;

namespace {

// The labels of the address editors, for the refusal.
const char* const kIpLabels[IddTlnxLocator::kIpCount] = {"IP Address", "Subnet Mask",
                                                         "Default Gateway"};

// Sets the writable addresses whose editors the operator changed; the first editor that holds no
// whole address refuses the lot.
QString AddAddresses(const tcDevInfo& shown, const tcDevInfo& current, const tcLocatorEdits& edits,
                     tcDevInfo& change)
{
    // An untouched editor is skipped before parsing, so it can never cause a refusal.
    for (int i = 0; i < IddTlnxLocator::kIpCount; ++i) {
        const tcLocatorEditor& editor = edits.ips[i];
        if (!editor.present || !current.IsIpWritable(i) ||
            editor.text == LocatorAddressText(shown.GetIp(i)))
            continue;
        uint32_t address = 0;
        if (!TryParseDottedIpv4(editor.text.toStdString(), address))
            return QStringLiteral("The %1 \"%2\" is not a complete address such as "
                                  "192.168.1.10. Nothing was sent.")
                .arg(QLatin1String(kIpLabels[i]), editor.text);
        if (address != shown.GetIp(i) && address != current.GetIp(i))
            change.SetIp(i, address);
    }
    return QString();
}

void AddStrings(const tcDevInfo& shown, const tcDevInfo& current, const tcLocatorEdits& edits,
                tcDevInfo& change)
{
    // The index runs from 0 up to and including kStrLocation; strings with a higher index are not
    // editable this way.
    for (int i = 0; i <= IddTlnxLocator::kStrLocation; ++i) {
        const tcLocatorEditor& editor = edits.strings[i];
        if (!editor.present || !current.IsStringWritable(i))
            continue;
        // An editor holds at most maxLength characters, so the shown text is cut the same way
        // first. With a limit of 8, "Conference" appears as "Conferen", which would otherwise pass
        // for an edit and shorten the unit's text.
        if (editor.text != shown.GetString(i).toQString().left(editor.maxLength) &&
            editor.text != current.GetString(i).toQString())
            change.SetString(i, editor.text);
    }
}

// By key, so the table's row order (it sorts) does not matter; a key listed twice is sent once.
void AddDetails(const tcDevInfo& shown, const tcDevInfo& current, const tcLocatorEdits& edits,
                tcDevInfo& change)
{
    for (const auto& [keyText, valueText] : edits.details) {
        const tcString key(keyText);
        const tcString value(valueText);
        // Of two rows with the same key, the first that differs from both records wins, and
        // HasDetail keeps the later one out.
        if (current.IsDetailWritable(key) && !(shown.GetDetail(key) == value) &&
            !(current.GetDetail(key) == value) && !change.HasDetail(key))
            change.AddDetail(key, value);
    }
}

} // namespace

// AddAddresses compares editor texts with this form, so an editor filled in another form counts as
// touched and has to parse.
QString LocatorAddressText(uint32_t address)
{
    return QString::fromStdString(Ipv4ToStr(address));
}

QString MaskedLocatorAddressText(uint32_t address)
{
    return QString::fromStdString(DottedIpv4ForMask(Ipv4ToStr(address)));
}

QString BuildLocatorChange(const tcDevInfo& shown, const tcDevInfo& current,
                           const tcLocatorEdits& edits, tcDevInfo& change)
{
    // On a refusal the change may already hold addresses set before the bad one, so the caller
    // must discard it.
    const QString refused = AddAddresses(shown, current, edits, change);
    if (!refused.isEmpty())
        return refused;
    AddStrings(shown, current, edits, change);
    AddDetails(shown, current, edits, change);
    return QString();
}

QString LocatorIdentityLines(const tcDevInfo& record)
{
    const QString name = record.GetName().toQString();
    const QString location = record.GetLocation().toQString();
    // Each line fills its places in a single arg call, so a name that itself contains "%2" is
    // shown as it stands.
    return QStringList{
        QStringLiteral("%1 - %2 - %3")
            .arg(record.GetCategory().toQString(), record.GetProduct().toQString(),
                 record.GetComponent().toQString()),
        QStringLiteral("%1 / %2").arg(name.isEmpty() ? QStringLiteral("<no-name>") : name,
                                      location.isEmpty() ? QStringLiteral("<no-location>")
                                                         : location),
        QStringLiteral("%1 - %2").arg(LocatorAddressText(record.GetIp(IddTlnxLocator::kIpAddr)),
                                      record.GetMacText().toQString())}
        .join(QLatin1Char('\n'));
}

QString LocatorRebootSelectedText(const QStringList& identities)
{
    QString text = QStringLiteral("Reboot the following device%1:\n\n")
                       .arg(identities.size() == 1 ? QString() : QStringLiteral("s"));
    // The identities are appended after arg has run, so a "%1" inside one is not replaced. Each
    // spans several lines, hence the blank line after it.
    for (const QString& identity : identities)
        text += identity + QStringLiteral("\n\n");
    return text + QStringLiteral("\nAre you sure?");
}
