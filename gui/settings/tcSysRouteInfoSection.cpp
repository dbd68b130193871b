/*
 * Shows the multicast range of the route master and lets the operator ask for another. Fill copies
 * the hub's state into the form with signals blocked, so a fill does not run the edit slots. Each
 * edit goes through CheckStart, which shows either the resulting range or a red refusal with Apply
 * disabled. Apply repeats that check, adds those of the 2nd octet and of the limits, asks twice
 * and then emits the request. The form settles only when the route master reports its range and
 * Fill runs again.
 */
#include "gui/settings/tcSysRouteInfoSection.h"

#include "common/core/TextHelpers.h"
#include "common/core/tcTrellInfo.h"
#include "gui/appbase/TrellTypeNames.h"
#include "gui/appbase/tcAppGlobalBase.h"
#include "gui/comm/tcHubReader.h"
#include "gui/comm/tcSquare.h"
#include "gui/comm/tcSystemState.h"
#include "gui/widgets/tcAsker.h"

#include "ui_tcSysRouteInfoSection.h"

#include <QSignalBlocker>

#include <algorithm>
#include <climits>

namespace {

constexpr int kAddressesPerBlock = 16;
// Every listed unit takes the whole 239.192 range...
constexpr uint32_t kFullMinimumStart = 0xEFC00100; // 239.192.1.0
constexpr uint32_t kFullMaximumBlocks = 4080;
// ...else only its top quarter.
constexpr uint32_t kOlderMinimumStart = 0xEFC0C000; // 239.192.192.0
constexpr uint32_t kOlderMaximumBlocks = 1024;
constexpr uint32_t kResetCount = kOlderMaximumBlocks * kAddressesPerBlock;

const QString kTitle = QStringLiteral("Route Master Info");

QString Dotted(uint32_t address)
{
    return QString::fromStdString(Ipv4ToStr(address));
}

int SecondOctet(uint64_t address)
{
    return static_cast<int>(address >> 16 & 0xFF);
}

// The listed units that take addresses only from the older range, in the hub's order. The PC
// audio driver never counts: it takes whatever the route master gives it.
QList<const tcSquare*> OlderTrells(const tcHubReader& units)
{
    QList<const tcSquare*> older;
    for (const int id : units.SquareIds()) {
        const tcSquare* square = units.GetSquare(id);
        if (square == nullptr)
            continue;
        const tcTrellInfo& info = square->TrellInfo();
        if (info.unitType != static_cast<uint32_t>(kTrellTypePcDriver) &&
            (info.featureFlags2 & tcTrellInfo::kFeature2FullMcastRange) == 0)
            older << square;
    }
    return older;
}

} // namespace

tcSysRouteInfoSection::tcSysRouteInfoSection(const tcPageContext& context, QWidget* parent)
    : tcSysSettingsSection(context, parent),
      m_ui(std::make_unique<Ui::tcSysRouteInfoSectionClass>())
{
    m_ui->setupUi(this);
    SetApplyCancel(m_ui->pushButton_ApplyRouteInfo, m_ui->pushButton_CancelRouteInfo);
    connect(m_ui->lineEdit_mcastStartAddr, &QLineEdit::textChanged, this,
            &tcSysRouteInfoSection::slot_lineEdit_mcastStart);
    connect(m_ui->spinBox_mcastBlocks, qOverload<int>(&QSpinBox::valueChanged), this,
            &tcSysRouteInfoSection::slot_spinBox_mcastBlocks);
    connect(m_ui->pushButton_ApplyRouteInfo, &QPushButton::clicked, this,
            &tcSysRouteInfoSection::slot_pushButtonApplyRouteInfo);
    connect(m_ui->pushButton_CancelRouteInfo, &QPushButton::clicked, this,
            &tcSysRouteInfoSection::slot_pushButtonCancelRouteInfo);
    connect(m_ui->pushButton_ResetRouteInfo, &QPushButton::clicked, this,
            &tcSysRouteInfoSection::slot_pushButtonResetRouteInfo);
}

// Defined here, where the Ui class is complete; the header only declares it, and the unique_ptr
// needs the full type to delete it.
tcSysRouteInfoSection::~tcSysRouteInfoSection() = default;

tcSysRouteInfoSection::tcLimits tcSysRouteInfoSection::Limits() const
{
    const tcIddK7Gui::tcRouteMasterInfo& info = m_context.units.SystemState().routeMasterInfo;
    // A single older unit is enough to fix both limits, whatever the route master reports.
    if (!OlderTrells(m_context.units).isEmpty())
        return {kOlderMinimumStart, kOlderMaximumBlocks};
    if (info.element264 < kFullMinimumStart || info.element266 > kFullMaximumBlocks)
        return {kFullMinimumStart, kFullMaximumBlocks};
    return {info.element264, info.element266};
}

void tcSysRouteInfoSection::Fill()
{
    m_ui->label_systemMaster->setText(
        QString::fromStdString(m_context.units.GetSquareNameStd(m_context.units.RouteMasterId())));

    const tcLimits limits = Limits();
    const tcIddK7Gui::tcRouteMasterInfo& info = m_context.units.SystemState().routeMasterInfo;
    tcIddK7Gui::tcRouteMasterInfo& kept = m_context.system.routeMasterInfo;
    kept.element264 = limits.minimumStart;
    kept.element266 = limits.maximumBlocks;

    {
        // Without the blockers the new start would be checked against the old count, and the form
        // marked as edited halfway through.
        const QSignalBlocker blockStart(m_ui->lineEdit_mcastStartAddr);
        const QSignalBlocker blockCount(m_ui->spinBox_mcastBlocks);
        m_ui->lineEdit_mcastStartAddr->setText(
            QString::fromStdString(DottedIpv4ForMask(Ipv4ToStr(info.rangeStart))));
        // A range has at least one block, else its end would lie before its start. Counts from
        // the unit are held in 64 bits, as they may be any 32-bit number.
        const uint64_t inUse =
            std::max<uint64_t>(std::min<uint64_t>(info.element267, limits.maximumBlocks), 1);
        // The range comes before the value because the spin box clamps to it. The lower bound
        // keeps the operator from asking for fewer addresses than are in use: with 3 blocks in use
        // and a maximum of 1024, the box takes 48 to 16384.
        m_ui->spinBox_mcastBlocks->setRange(
            static_cast<int>(inUse * kAddressesPerBlock),
            static_cast<int>(limits.maximumBlocks * kAddressesPerBlock));
        // In 32 bits 0x10000000 blocks would wrap to 0 addresses; in 64 bits the product is capped
        // at INT_MAX and the spin box then clamps it to its maximum.
        m_ui->spinBox_mcastBlocks->setValue(static_cast<int>(
            std::min<uint64_t>(uint64_t{info.blocksAllowed} * kAddressesPerBlock, INT_MAX)));
    }
    m_ui->label_mcastAddrInUse->setText(
        QString::number(uint64_t{info.element267} * kAddressesPerBlock));
    UpdateRangeLabel(info.rangeStart);
    MarkFilled();

    const bool advanced = m_context.AdvancedControls();
    for (QWidget* widget : {static_cast<QWidget*>(m_ui->groupBox_mcastAddr),
                            static_cast<QWidget*>(m_ui->pushButton_ApplyRouteInfo),
                            static_cast<QWidget*>(m_ui->pushButton_CancelRouteInfo),
                            static_cast<QWidget*>(m_ui->pushButton_ResetRouteInfo)})
        widget->setHidden(!advanced);
}

int tcSysRouteInfoSection::Count()
{
    QSpinBox& spin = *m_ui->spinBox_mcastBlocks;
    const int value = spin.value();
    // Integer division drops the remainder, so adding 15 first rounds up: 17 gives 32 / 16 * 16 =
    // 32, while 32 gives 47 / 16 * 16 and stays 32.
    const int rounded = (value + kAddressesPerBlock - 1) / kAddressesPerBlock * kAddressesPerBlock;
    if (rounded != value) {
        // Blocked because this also runs from the valueChanged slot, which the correction would
        // otherwise enter again.
        const QSignalBlocker block(spin);
        spin.setValue(rounded);
    }
    // Read back instead of returning the rounded number, since the spin box may have clamped it.
    return spin.value();
}

void tcSysRouteInfoSection::UpdateRangeLabel(uint32_t start)
{
    // The range may run past the last address, which the 2nd-octet check of Apply refuses.
    const auto end = static_cast<uint32_t>(uint64_t{start} + static_cast<uint64_t>(Count()) - 1);
    m_ui->label_mcastRange->setStyleSheet(QString());
    m_ui->label_mcastRange->setText(QStringLiteral("%1  to  %2").arg(Dotted(start), Dotted(end)));
}

void tcSysRouteInfoSection::ShowRefusal(const QString& reason)
{
    // MarkEdited enables both buttons, so Apply has to be disabled after it, not before.
    MarkEdited();
    m_ui->pushButton_ApplyRouteInfo->setEnabled(false);
    m_ui->label_mcastRange->setStyleSheet(QStringLiteral("QLabel { color: red; }"));
    m_ui->label_mcastRange->setText(reason);
}

QString tcSysRouteInfoSection::StartRefusal(uint32_t& start) const
{
    if (!TryParseDottedIpv4(m_ui->lineEdit_mcastStartAddr->text().toStdString(), start))
        return QStringLiteral("Invalid start address!");
    if (start % kAddressesPerBlock != 0)
        return QStringLiteral("Last Octet (%1) must be multiple of 16!").arg(start & 0xFF);
    return QString();
}

void tcSysRouteInfoSection::CheckStart()
{
    uint32_t start = 0;
    const QString refusal = StartRefusal(start);
    if (!refusal.isEmpty()) {
        ShowRefusal(refusal);
        return;
    }
    UpdateRangeLabel(start);
    MarkEdited();
}

void tcSysRouteInfoSection::slot_lineEdit_mcastStart(const QString&)
{
    CheckStart();
}

void tcSysRouteInfoSection::slot_spinBox_mcastBlocks(int)
{
    // CheckStart reaches Count only for a valid start, so this call is what rounds the number
    // while the start is refused.
    Count();
    CheckStart();
}

void tcSysRouteInfoSection::slot_pushButtonResetRouteInfo()
{
    {
        const QSignalBlocker blockStart(m_ui->lineEdit_mcastStartAddr);
        const QSignalBlocker blockCount(m_ui->spinBox_mcastBlocks);
        m_ui->lineEdit_mcastStartAddr->setText(
            QString::fromStdString(DottedIpv4ForMask(Ipv4ToStr(kOlderMinimumStart))));
        // The spin box clamps this to the range set by Fill, so with more than 1024 blocks in use
        // it shows the number in use instead.
        m_ui->spinBox_mcastBlocks->setValue(static_cast<int>(kResetCount));
    }
    CheckStart();
}

void tcSysRouteInfoSection::slot_pushButtonCancelRouteInfo()
{
    Fill();
}

bool tcSysRouteInfoSection::ConfirmChange(uint32_t start, uint32_t end)
{
    const QString range = QStringLiteral("Changing Multicast Address range to:\n%1")
                              .arg(QStringLiteral("%1 to %2").arg(Dotted(start), Dotted(end)));
    const QString first =
        range +
        QStringLiteral("\n\nChanging the Multicast Address range in a live system can easily "
                       "cause multiple audio pops.") +
        QStringLiteral("\n\nIf you are trying to correct a situation of overlapping use of "
                       "multicast addresses, it is") +
        QStringLiteral(" important to force the reassignment of addresses to each signal. This "
                       "can be done by multiple") +
        QStringLiteral(" changes to the address range. The first change should be to a range "
                       "which does not overlap") +
        QStringLiteral(" the initial range. You may need to adjust the number of addresses used "
                       "to make this possible.") +
        QStringLiteral(" After the system settles from the first change, a second change can be "
                       "made to restore the initial") +
        QStringLiteral(" address range.") +
        QStringLiteral("\n\nAre you sure you want to change the Multicast Address range?");
    const QString second =
        range + QStringLiteral("\n\nAre you really sure you want to change the Multicast Address "
                               "range and possibly cause multiple audio pops?");
    // No is the default button, and any answer but Yes returns at once, so the second question
    // appears only after a Yes to the first.
    for (const QString& text : {first, second}) {
        if (Asker().Box(tcAsker::teBox::Question, this, kTitle, text,
                        QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
            return false;
    }
    return true;
}

void tcSysRouteInfoSection::slot_pushButtonApplyRouteInfo()
{
    uint32_t start = 0;
    if (!StartRefusal(start).isEmpty()) {
        CheckStart();
        return;
    }
    const int count = Count();
    const uint64_t end = uint64_t{start} + static_cast<uint64_t>(count) - 1;
    const tcLimits limits = Limits();
    const uint64_t highestEnd =
        uint64_t{limits.minimumStart} + uint64_t{limits.maximumBlocks} * kAddressesPerBlock - 1;

    // A range never has fewer than 16 or more than 65535 addresses, so any range that crosses a
    // 2nd octet, the last address included, is caught here.
    if (SecondOctet(start) != SecondOctet(end)) {
        (void)Asker().Box(
            tcAsker::teBox::Critical, this, kTitle,
            QStringLiteral("The requested range has a starting 2nd octet (%1) which is different\n")
                    .arg(SecondOctet(start)) +
                QStringLiteral("from the ending 2nd octet (%1).  This is not allowed.\n\n")
                    .arg(SecondOctet(end)) +
                QStringLiteral("Please try again."));
        Fill();
        return;
    }

    if (m_context.app.mcast_relaxed() || (start >= limits.minimumStart && end <= highestEnd)) {
        // A No keeps the entry for further editing, unlike the two refusals by message box, which
        // fill the form again.
        if (!ConfirmChange(start, static_cast<uint32_t>(end)))
            return;
        const uint32_t blocks = static_cast<uint32_t>(count) / kAddressesPerBlock;
        emit sig_write_to_log(
            0, 0,
            QStringLiteral("Moving stream allocations to new range: (%1, %2 (%3))")
                .arg(Dotted(start))
                .arg(blocks)
                .arg(count));
        tcIddK7Gui::tcRouteMasterSetInfo record;
        record.rangeStart = start;
        record.blocksAllowed = blocks;
        // MarkFilled is not called here: the range is only requested, and Apply and Cancel stay
        // enabled until the next Fill.
        emit sig_send_route_master_set_info(&record);
        return;
    }

    // Names the units that hold the limits down. It stays empty when there are none, and the
    // message then leaves out that paragraph.
    QString older;
    for (const tcSquare* square : OlderTrells(m_context.units))
        older += QStringLiteral("    Trell ID: %1 - Name: %2\n")
                     .arg(square->TrellId())
                     .arg(square->GetName());
    QString text = QStringLiteral("The starting multicast address (%1) must be of the form "
                                  "239.192.x.y where x is at least %2")
                       .arg(Dotted(start))
                       .arg(limits.minimumStart >> 8 & 0xFF);
    if (!older.isEmpty())
        text += QStringLiteral("\n\nThere are older trells present in the system:\n%1").arg(older);
    text += QStringLiteral("\n\nPlease try again.");
    (void)Asker().Box(tcAsker::teBox::Critical, this, kTitle, text);
    Fill();
}

// Logs the range as reported, then fills the form, which also drops an entry the operator has not
// applied yet.
void tcSysRouteInfoSection::slot_square_update_route_info()
{
    const tcIddK7Gui::tcRouteMasterInfo& info = m_context.units.SystemState().routeMasterInfo;
    emit sig_write_to_log(0, 0,
                          QStringLiteral("Received route master stream allocation info: (%1 %2/%3)")
                              .arg(Dotted(info.rangeStart))
                              .arg(info.blocksAllowed)
                              .arg(uint64_t{info.blocksAllowed} * kAddressesPerBlock));
    Fill();
}
