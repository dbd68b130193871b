/*
 * Lets the user pick a destination, a source and a lock override, and hands them back through the
 * dialog's three stored values. The constructor fills both lists from the database, with each
 * signal's id as the entry's data, and selects the ids it was given. OK reads the ids back from
 * the current entries and stores them before closing; Cancel closes without storing, so the values
 * passed to the constructor remain.
 */
#include "gui/crosspoint/tcAssocConnDlg.h"

#include "gui/appbase/tcAppGlobalBase.h"
#include "gui/db/SignalLabels.h"
#include "gui/db/tcDbController.h"
#include "gui/widgets/XpAxisTables.h"
#include "gui/widgets/tcPageContext.h"
#include "gui/widgets/tcPrefManager.h"

#include "ui_tcAssocConnDlg.h"

#include <QApplication>

namespace {

constexpr uint32_t kDestinations = 0;
constexpr uint32_t kSources = 1;

// Indexed by teMode, so the order must follow that enum.
const char* const kTitles[] = {"Add Triggered Connection", "Edit Triggered Connection",
                               "Add Associated Connection", "Edit Associated Connection"};

void FillSignals(QComboBox& combo, const tcPageContext& context, uint32_t direction, int order)
{
    for (const tcSigDbRec& item : context.db.GetSignalItems(direction, {}, XpOrdering(order)))
        combo.addItem(SigLabel(context.app, item), item.id);
}

void SelectData(QComboBox& combo, uint32_t id)
{
    // An id that is not listed leaves the combo's current entry as it was.
    const int index = combo.findData(id);
    if (index >= 0)
        combo.setCurrentIndex(index);
}

} // namespace

tcAssocConnDlg::tcAssocConnDlg(const tcPageContext& context, uint32_t dstId, uint32_t srcId,
                               bool lockOverride, int mode, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::tcAssocConnDlgClass>()), m_dstId(dstId),
      m_srcId(srcId), m_lockOverride(lockOverride)
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("tcAssocConnDlg"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowIcon(QApplication::windowIcon());
    const bool connection = mode == kAddConnection || mode == kEditConnection;
    if (mode >= kAddTrigger && mode <= kEditConnection)
        m_ui->groupBox->setTitle(QLatin1String(kTitles[mode]));
    // Triggers have no visible lock box, but it still holds `lockOverride`, so OK returns that
    // value unchanged.
    m_ui->checkBox_lock->setVisible(connection);

    // Without preferences the default-constructed settings give the orders.
    tcPrefManager::tcXpSettings orders;
    if (const tcPrefManager* prefs = context.prefs)
        orders = prefs->m_mainXp;
    FillSignals(*m_ui->comboBox_DstId, context, kDestinations, orders.dstOrderBy);
    // "Disconnect" carries kNone as its data, so a `srcId` of 0xFFFF selects it below. The
    // destination list has no such entry.
    m_ui->comboBox_SrcId->addItem(QStringLiteral("Disconnect"), kNone);
    FillSignals(*m_ui->comboBox_SrcId, context, kSources, orders.srcOrderBy);
    SelectData(*m_ui->comboBox_DstId, dstId);
    SelectData(*m_ui->comboBox_SrcId, srcId);
    m_ui->checkBox_lock->setChecked(lockOverride);

    connect(m_ui->pushButton_OK, &QPushButton::clicked, this, &tcAssocConnDlg::slot_OK_clicked);
    connect(m_ui->pushButton_Cancel, &QPushButton::clicked, this,
            &tcAssocConnDlg::slot_Cancel_clicked);
}

// Defined here because deleting the form needs its complete type, which the header only declares.
tcAssocConnDlg::~tcAssocConnDlg() = default;

void tcAssocConnDlg::slot_OK_clicked()
{
    const QVariant dst = m_ui->comboBox_DstId->currentData();
    const QVariant src = m_ui->comboBox_SrcId->currentData();
    // An empty combo has no current data and counts as kNone.
    const uint32_t dstId = dst.isValid() ? dst.toUInt() : kNone;
    const uint32_t srcId = src.isValid() ? src.toUInt() : kNone;
    // Nothing chosen on either side: the dialog stays open.
    if (dstId == kNone && srcId == kNone)
        return;
    m_dstId = dstId;
    m_srcId = srcId;
    m_lockOverride = m_ui->checkBox_lock->isChecked();
    // The result 1 equals QDialog::Accepted, and 0 in the cancel slot equals QDialog::Rejected.
    done(1);
}

void tcAssocConnDlg::slot_Cancel_clicked()
{
    done(0);
}
