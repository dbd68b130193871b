#include "gui/crosspoint/tcAssocConnDlg.h"

#include "gui/appbase/tcAppGlobalBase.h"
#include "gui/db/tcDbController.h"
#include "gui/widgets/XpAxisTables.h"
#include "gui/widgets/tcPrefManager.h"

#include "ui_tcAssocConnDlg.h"

#include <QApplication>

namespace {

constexpr uint32_t kDestinations = 0;
constexpr uint32_t kSources = 1;

const char* const kTitles[] = {"Add Triggered Connection", "Edit Triggered Connection",
                               "Add Associated Connection", "Edit Associated Connection"};

void FillSignals(QComboBox& combo, tcDbController& db, const tcAppGlobalBase& app,
                 uint32_t direction, int order)
{
    for (const tcSigDbRec& item : db.GetSignalItems(direction, {}, XpOrdering(order)))
        combo.addItem(app.sig_label(item), item.id);
}

void SelectData(QComboBox& combo, uint32_t id)
{
    const int index = combo.findData(id);
    if (index >= 0)
        combo.setCurrentIndex(index);
}

} // namespace

tcAssocConnDlg::tcAssocConnDlg(tcDbController& db, const tcAppGlobalBase& app, uint32_t dstId,
                               uint32_t srcId, bool lockOverride, int mode, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::tcAssocConnDlgClass>()), m_dstId(dstId),
      m_srcId(srcId), m_lockOverride(lockOverride)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("tcAssocConnDlg"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowIcon(QApplication::windowIcon());
    const bool connection = mode == kAddConnection || mode == kEditConnection;
    if (mode >= kAddTrigger && mode <= kEditConnection)
        ui->groupBox->setTitle(QLatin1String(kTitles[mode]));
    ui->checkBox_lock->setVisible(connection);

    tcPrefManager::tcXpSettings orders;
    if (const tcPrefManager* prefs = app.pref_manager())
        orders = prefs->m_mainXp;
    FillSignals(*ui->comboBox_DstId, db, app, kDestinations, orders.dstOrderBy);
    ui->comboBox_SrcId->addItem(QStringLiteral("Disconnect"), kNone);
    FillSignals(*ui->comboBox_SrcId, db, app, kSources, orders.srcOrderBy);
    SelectData(*ui->comboBox_DstId, dstId);
    SelectData(*ui->comboBox_SrcId, srcId);
    ui->checkBox_lock->setChecked(lockOverride);

    connect(ui->pushButton_OK, &QPushButton::clicked, this, &tcAssocConnDlg::slot_OK_clicked);
    connect(ui->pushButton_Cancel, &QPushButton::clicked, this,
            &tcAssocConnDlg::slot_Cancel_clicked);
}

tcAssocConnDlg::~tcAssocConnDlg() = default;

void tcAssocConnDlg::slot_OK_clicked()
{
    const QVariant dst = ui->comboBox_DstId->currentData();
    const QVariant src = ui->comboBox_SrcId->currentData();
    const uint32_t dstId = dst.isValid() ? dst.toUInt() : kNone;
    const uint32_t srcId = src.isValid() ? src.toUInt() : kNone;
    // Nothing chosen on either side: the dialog stays open.
    if (dstId == kNone && srcId == kNone)
        return;
    m_dstId = dstId;
    m_srcId = srcId;
    m_lockOverride = ui->checkBox_lock->isChecked();
    done(1);
}

void tcAssocConnDlg::slot_Cancel_clicked()
{
    done(0);
}
