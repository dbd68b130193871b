/*
 * Looks a unit up by its MAC, shows its details and has it identify itself while the dialog is
 * open. exec() fills the labels, starts the repeat timer and sends the first command; each timeout
 * sends it again through a fresh lookup. The ways of closing meet in slot_pushButton_Cancel, which
 * stops the timer before sending the end command.
 */
#include "gui/widgets/tcK7DetachedIdentifyDlg.h"

#include "common/core/tcDevInfo.h"
#include "gui/discovery/tcK7LocatorClient.h"
#include "gui/widgets/LocatorCommands.h"
#include "gui/widgets/ProgramImages.h"

#include "common/core/SharedHelpers.h"
#include "common/core/TextHelpers.h"

#include "ui_tcK7DetachedIdentifyDlg.h"

#include <QPixmap>

using IddTlnxLocator::tcDevInfo;

const char* const tcK7DetachedIdentifyDlg::kLedPanelProduct = "Trell Mini";

namespace {

const char* const kIdentifyKey = "Identify";

// The unit must both report the detail and accept writes to it; one that merely reports it is
// treated as unable to identify.
bool TakesIdentify(const tcDevInfo& unit)
{
    return unit.HasDetail(kIdentifyKey) && unit.IsDetailWritable(kIdentifyKey);
}

QString Text(const tcString& text)
{
    return QString::fromUtf8(text.c_str());
}

} // namespace

tcK7DetachedIdentifyDlg::tcK7DetachedIdentifyDlg(const tcPageContext& context,
                                                 const QString& macText, QWidget* parent,
                                                 int repeatMs)
    : QDialog(parent), m_context(context),
      m_ui(std::make_unique<Ui::tcK7DetachedIdentifyDlgClass>()), m_macText(macText)
{
    m_ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    m_ui->label_macaddr_value->setText(m_macText);
    InitProgramImages();
    m_ui->label_icon->setPixmap(
        QPixmap(ResourcePath(QStringLiteral("tree_iden.png"), QStringLiteral(":/Resources"))));
    // Only the interval is set here; exec() starts the timer once the unit is known to take the
    // command.
    m_repeat.setInterval(repeatMs);
    connect(m_ui->pushButton_Cancel, &QPushButton::clicked, this,
            &tcK7DetachedIdentifyDlg::slot_pushButton_Cancel);
    connect(&m_repeat, &QTimer::timeout, this, &tcK7DetachedIdentifyDlg::slot_timeout);
}

tcK7DetachedIdentifyDlg::~tcK7DetachedIdentifyDlg() = default;

tcDevInfo tcK7DetachedIdentifyDlg::Listed(bool& found) const
{
    return m_context.locator->get_dev_info_by_mac(m_macText.toLatin1().constData(), &found);
}

void tcK7DetachedIdentifyDlg::IdentifyIfListed(const char* value)
{
    // A unit that has left the list, or does not take the command, is passed over silently; the
    // next timeout looks again.
    bool found = false;
    const tcDevInfo unit = Listed(found);
    if (found && TakesIdentify(unit))
        SendIdentify(unit, value);
}

void tcK7DetachedIdentifyDlg::SendIdentify(const tcDevInfo& unit, const char* value)
{
    // The change holds the one detail, so nothing else of the unit is touched; the record passed
    // beside it says which unit is meant.
    tcDevInfo change;
    change.SetDetail(kIdentifyKey, value);
    static_cast<void>(SendLocatorCommand(
        m_context, QStringLiteral("Identify = %1").arg(QLatin1String(value)), unit, change));
}

int tcK7DetachedIdentifyDlg::exec()
{
    bool found = false;
    const tcDevInfo unit = Listed(found);
    if (!found) {
        // The dialog still runs to show the message, with no timer started and no command sent.
        m_ui->label_start->setText(QStringLiteral("Trell no longer exists."));
        return QDialog::exec();
    }
    m_ui->label_trell_type->setText(Text(unit.GetProduct()));
    m_ui->label_ipaddr->setText(
        QString::fromStdString(Ipv4ToStr(unit.GetIp(IddTlnxLocator::kIpAddr))));
    m_ui->label_name->setText(Text(unit.GetName()));
    m_ui->label_location->setText(Text(unit.GetLocation()));
    // The labels above are filled before this test, so the operator can still see which unit to
    // look for.
    if (!TakesIdentify(unit)) {
        m_ui->label_start->setText(QStringLiteral(
            "This type of Trell does not have a means for visual identification. You will need to "
            "look for the MAC address sticker on the unit."));
        return QDialog::exec();
    }
    m_ui->label_start->setText(
        Text(unit.GetProduct()) == QLatin1String(kLedPanelProduct)
            ? QStringLiteral("An Identify operation for the specified Trell has begun. This means "
                             "that the Front Panel displays LEDs are flashing together.")
            : QStringLiteral("An Identify operation for the specified Trell has begun. This means "
                             "that the Front Panel OLED displays are showing a distinctive pattern "
                             "as shown to the left."));
    m_repeat.start();
    SendIdentify(unit, "1");
    return QDialog::exec();
}

void tcK7DetachedIdentifyDlg::slot_timeout()
{
    IdentifyIfListed("1");
}

void tcK7DetachedIdentifyDlg::slot_pushButton_Cancel()
{
    // Stopping first keeps a repeat from following the end command and starting the identification
    // again.
    m_repeat.stop();
    IdentifyIfListed("-1");
    // Calls done() and not reject(), which is overridden to call this slot and would recurse
    // without end.
    done(QDialog::Rejected);
}

void tcK7DetachedIdentifyDlg::reject()
{
    slot_pushButton_Cancel();
}
