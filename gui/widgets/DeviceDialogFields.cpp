/*
 * Fills and reads a host combo box and an address field for device dialogs. The unit id travels as
 * item data, written by FillDeviceHosts and used by SelectDeviceHost and CurrentDeviceHostId, so
 * list positions and shown names carry no meaning. ReadDeviceAddress only judges the entry;
 * showing a refusal is left to RefuseDeviceField.
 */
#include "gui/widgets/DeviceDialogFields.h"

#include "common/core/TextHelpers.h"
#include "gui/comm/tcHubReader.h"
#include "gui/comm/tcSquare.h"
#include "gui/widgets/tcAsker.h"

#include <QComboBox>
#include <QIcon>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {

// The widest text an address field shows: digits are the widest characters of its mask.
const QLatin1String kWidestAddress("000.000.000.000");
// A line edit keeps 2 pixels beside its text on each side, and one for the cursor.
constexpr int kLineEditTextSlack = 2 * 2 + 1;

} // namespace

void FillDeviceHosts(QComboBox& hosts, const tcHubReader& units, tfCanHostDevice canHost)
{
    hosts.clear();
    for (const int trellId : units.SquareIds()) {
        const tcSquare* square = units.GetSquare(trellId);
        // The null test has to come first, because canHost is given the unit's own info.
        if (square == nullptr || !units.IsSquareConnected(trellId) || !canHost(square->TrellInfo()))
            continue;
        hosts.addItem(QIcon(), square->GetName(), trellId);
    }
}

void SelectDeviceHost(QComboBox& hosts, int trellId)
{
    // findData gives -1 for an id that is not in the list, and that index clears the choice.
    hosts.setCurrentIndex(hosts.findData(trellId));
}

int CurrentDeviceHostId(const QComboBox& hosts)
{
    return hosts.currentIndex() < 0 ? 0 : hosts.currentData().toInt();
}

void FitDeviceAddressField(QLineEdit& field)
{
    QStyleOptionFrame option;
    option.initFrom(&field);
    // The style counts the frame into the width it adds around the text, so a frameless field
    // passes 0.
    option.lineWidth =
        field.hasFrame() ? field.style()->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
    const QMargins margins = field.textMargins();
    const QSize text(field.fontMetrics().horizontalAdvance(kWidestAddress) + kLineEditTextSlack +
                         margins.left() + margins.right(),
                     field.sizeHint().height());
    field.setMinimumWidth(
        field.style()->sizeFromContents(QStyle::CT_LineEdit, &option, text, &field).width());
}

bool ReadDeviceAddress(const QLineEdit& field, uint32_t& address)
{
    uint32_t parsed = 0;
    // Parsed into a local, so the caller's address keeps its old value when this returns false.
    if (!TryParseDottedIpv4(field.text().toStdString(), parsed) || parsed == 0)
        return false;
    address = parsed;
    return true;
}

void RefuseDeviceField(QWidget& dialog, QWidget& field, const QString& text)
{
    static_cast<void>(Asker().Box(tcAsker::teBox::Warning, &dialog, QStringLiteral("Error"), text));
    field.setFocus();
}
