/*
 * Shows the operator's preferences, the logger settings and the network card on one page, and puts
 * edits back through the slots of the controls. The constructor fills the controls first, connects
 * them next and then runs slotRefresh, which later reloads use too. Many setters used for filling
 * also fire those slots, so the order of steps matters: the working copy m_mainXp is taken before
 * the combos are touched, and m_refreshing holds back the image combos. Appearance changes are
 * stored in m_prefs first and then announced by sig_sys_pref_color_changed. Logger and network
 * edits go to their own objects in m_context instead.
 */
#include "gui/settings/tcSysPrefsDlg.h"

#include "common/core/SharedHelpers.h"
#include "common/core/TextHelpers.h"
#include "common/platform/NetworkAdapters.h"
#include "common/platform/PlainFile.h"
#include "gui/appbase/tcAppGlobalBase.h"
#include "gui/appbase/tcLoggerSettings.h"
#include "gui/appbase/tcNicChoice.h"
#include "gui/comm/tcSquare.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/db/tcDbController.h"
#include "gui/widgets/DrawHelpers.h"
#include "gui/widgets/PreferenceImage.h"
#include "gui/widgets/XpAxisTables.h"
#include "gui/widgets/tcAsker.h"
#include "gui/widgets/tcNICSelectDlg.h"
#include "gui/widgets/tcSideBySideColumns.h"

#include "ui_tcSysPrefsDlg.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QTableWidget>

namespace {

// First item of the view combo. Its text is also what the filter preference holds when no view is
// chosen, since the combo's slot stores the item text as it is.
const char* const kNoView = "No View";
const char* const kAdminMessage =
    "<font color='red'>Please run as administrator to change these settings!</font>";
// Highest system id the dialog accepts; the range is 0 to 100 with both ends included.
constexpr int kMaxSystemId = 100;
const char* const kResources = ":/Resources";
// The thresholds "Default Crosspoint" puts back, in dBFS.
constexpr int kRevertNoAudio = -60;
constexpr int kRevertHiAudio = -14;
constexpr int kSwatchSize = 10;
// Out of 255, so roughly 39 % cover. It affects only the icon on the button; the stored highlight
// colour gets its alpha from tcPrefManager::kHighlightAlpha.
constexpr int kSwatchAlpha = 100;
constexpr int kNameColumn = 0;
constexpr int kHideColumn = 1;
const char* const kTrellIdProperty = "trid";

// With the flag set, the colour's own alpha is replaced by kSwatchAlpha and the swatch comes out
// translucent; without it the colour is painted with the alpha it has. The colour is taken by
// value, so the caller's copy stays as it was.
QPixmap Swatch(QColor colour, bool opaqueHighlight)
{
    if (opaqueHighlight)
        colour.setAlpha(kSwatchAlpha);
    QPixmap swatch(kSwatchSize, kSwatchSize);
    swatch.fill(colour);
    return swatch;
}

QString DefaultImage(const char* file)
{
    return ResourcePath(QLatin1String(file), QLatin1String(kResources));
}

// An empty path shows "None", the default image "Default", any other path itself as the third
// item.
void ShowImage(QComboBox& combo, const QString& path, const QString& defaultPath)
{
    // The item positions 0, 1 and 2 are the same ones ChooseImage decodes, so the two must change
    // together. In a connected combo a changed index also fires its slot, which is why callers set
    // m_refreshing first.
    if (path.isEmpty()) {
        combo.setCurrentIndex(0);
    } else if (path == defaultPath) {
        combo.setCurrentIndex(1);
    } else {
        combo.setItemText(2, path);
        combo.setCurrentIndex(2);
    }
}

// The box has no parent widget and carries the application's name as its title. The answer is
// dropped: callers go on the same way whatever button closed it.
void Warn(const QString& text)
{
    static_cast<void>(
        Asker().Box(tcAsker::teBox::Warning, nullptr, QApplication::applicationName(), text));
}

} // namespace

// context.prefs and context.logger are dereferenced here without a test, so both must be set.
// m_prefs is a reference to the manager itself, which therefore has to outlive the page, while
// m_context is the page's own copy.
tcSysPrefsDlg::tcSysPrefsDlg(const tcPageContext& context, QWidget* parent)
    : tcK7TabDialog(parent), m_ui(std::make_unique<Ui::tcSysPrefsDlgClass>()), m_context(context),
      m_prefs(*context.prefs), m_mainXp(context.prefs->m_mainXp), m_systemId(context.systemId),
      m_openUrl([](const QUrl& url) { return QDesktopServices::openUrl(url); })
{
    m_ui->setupUi(this);
    m_ui->scrollAreaWidgetContents->layout()->setContentsMargins(0, 0, 0, 0);
    m_ui->scrollArea->setFrameShape(QFrame::NoFrame);
    // One column below the other where the window is too narrow for both.
    new tcSideBySideColumns(*m_ui->scrollArea, *m_ui->layout_columns, *m_ui->layout_leftColumn,
                            *m_ui->layout_rightColumn);

    // Nothing is connected yet, so this first fill and the selections below it write nothing back
    // to the preferences.
    FillViewList();
    // The item data, 0 or 1, is what m_trellsSortBy stores; the labels can change without touching
    // saved preferences.
    m_ui->TrellSortComboBox->addItem(QStringLiteral("Id"), 0);
    m_ui->TrellSortComboBox->addItem(QStringLiteral("Name"), 1);
    // Both sort combos are filled from one table, so an order id means the same for sources and
    // destinations.
    for (const tcXpOrderRow& row : XpOrderTable()) {
        m_ui->DestSortComboBox->addItem(QLatin1String(row.label), row.id);
        m_ui->SrcSortComboBox->addItem(QLatin1String(row.label), row.id);
    }
    SelectByData(*m_ui->DestSortComboBox, m_mainXp.dstOrderBy);
    SelectByData(*m_ui->SrcSortComboBox, m_mainXp.srcOrderBy);
    for (const tcXpLabelRow& row : XpLabelTable())
        m_ui->GridLabelsComboBox->addItem(QLatin1String(row.label), row.id);
    SelectByData(*m_ui->GridLabelsComboBox, m_mainXp.gridLabel);

    ShowLoggerSettings();
    QTableWidget& table = *m_ui->tableWidget_trellPref;
    table.verticalHeader()->setDefaultSectionSize(table_row_height(table));
    // Read when the pages are built: the logger's settings are for advanced operators only.
    m_ui->groupBox_logger->setVisible(m_prefs.m_advancedControls);
    // Hidden before the test below, because DisableIniSettings is what shows them again.
    m_ui->label_msgLogger->hide();
    m_ui->label_msgNetwork->hide();
    if (!IniWritable())
        DisableIniSettings();

    // These boxes are connected to clicked, which setChecked does not emit, so only the operator's
    // own clicks reach the slots. slotRefresh does not read these five boxes again.
    m_ui->checkBox_UseDotSigID->setChecked(context.app.sig_dotted());
    m_ui->checkBox_UseStyleSheet->setChecked(m_prefs.m_useStyleSheet);
    m_ui->checkBox_Use24HrTime->setChecked(m_prefs.m_24HourTime);
    m_ui->checkBox_UseCtrlClickConn->setChecked(m_prefs.m_useCtrlClickConn);
    m_ui->checkBox_EnableAdvancedControls->setChecked(m_prefs.m_advancedControls);
    SelectByData(*m_ui->TrellSortComboBox, m_prefs.m_trellsSortBy);

    using Page = tcSysPrefsDlg;
    using Combo = QComboBox;
    using Check = QCheckBox;
    using Button = QPushButton;
    // The signal delivers an index but the slot stores a name. For index -1, which clearing the
    // combo gives, itemText returns an empty text.
    connect(m_ui->FilterComboBox, qOverload<int>(&Combo::currentIndexChanged), this,
            [this](int index) {
                slot_FilterComboBox_currentIndexChanged(m_ui->FilterComboBox->itemText(index));
            });
    connect(m_ui->GridLabelsComboBox, qOverload<int>(&Combo::currentIndexChanged), this,
            &Page::slot_GridLabelsComboBox_currentIndexChanged);
    connect(m_ui->TrellSortComboBox, qOverload<int>(&Combo::currentIndexChanged), this,
            &Page::slot_trell_sortby_changed);
    connect(m_ui->SrcSortComboBox, qOverload<int>(&Combo::currentIndexChanged), this,
            &Page::slot_SrcSortComboBox_currentIndexChanged);
    connect(m_ui->DestSortComboBox, qOverload<int>(&Combo::currentIndexChanged), this,
            &Page::slot_DestSortComboBox_currentIndexChanged);
    connect(m_ui->checkBox_UseDotSigID, &Check::clicked, this, &Page::slot_UseDotSigID_clicked);
    connect(m_ui->checkBox_UseStyleSheet, &Check::clicked, this, &Page::slot_UseStyleSheet_clicked);
    connect(m_ui->checkBox_Use24HrTime, &Check::clicked, this, &Page::slot_Use24HrTime_clicked);
    connect(m_ui->checkBox_UseCtrlClickConn, &Check::clicked, this,
            &Page::slot_UseCtrlClickConn_clicked);
    connect(m_ui->checkBox_EnableAdvancedControls, &Check::clicked, this,
            &Page::slot_EnableAdvancedControls_clicked);
    connect(m_ui->pushButton_setLogger, &Button::clicked, this,
            &Page::slot_pushButton_setLogger_clicked);
    connect(m_ui->pushButton_openLogFolder, &Button::clicked, this,
            &Page::slot_pushButton_openLoggerFolder_clicked);
    connect(m_ui->pushButton_SetNIC, &Button::clicked, this, &Page::slot_pushButton_SetNIC_clicked);
    // Pairs each button with its slot so that one loop connects them all. connect copies the
    // pointers, so the array may go out of scope afterwards.
    const std::pair<QPushButton*, void (Page::*)()> buttons[] = {
        {m_ui->mpGridHiliteColor, &Page::slot_mpGridHiliteColor_clicked},
        {m_ui->mpGridHiliteAssocColor, &Page::slot_mpGridHiliteAssocColor_clicked},
        {m_ui->mpGridLIOConnColor, &Page::slot_mpGridLIOConnColor_clicked},
        {m_ui->mpGridConnColor, &Page::slot_mpGridConnColor_clicked},
        {m_ui->mpGridNoAudioColor, &Page::slot_mpGridConnColorNo_clicked},
        {m_ui->mpGridHiAudioColor, &Page::slot_mpGridConnColorHi_clicked},
        {m_ui->pushButton_RevertGrid, &Page::slot_pushButton_RevertGrid_clicked},
        {m_ui->mpSalvoHiliteColor, &Page::slot_mpSalvoHiliteColor_clicked},
        {m_ui->mpSalvoHiliteAssocColor, &Page::slot_mpSalvoHiliteAssocColor_clicked},
        {m_ui->mpSalvoConnColor, &Page::slot_mpSalvoConnColor_clicked},
        {m_ui->mpSalvoLIOConnColor, &Page::slot_mpSalvoLIOConnColor_clicked},
        {m_ui->pushButton_RevertSalvo, &Page::slot_pushButton_RevertSalvo_clicked}};
    for (const auto& [button, slot] : buttons)
        connect(button, &Button::clicked, this, slot);
    const std::pair<QComboBox*, void (Page::*)(int)> images[] = {
        {m_ui->mpGridLogoImage, &Page::slot_mpGridLogoImage_currentIndexChanged},
        {m_ui->mpGridBgImage, &Page::slot_mpGridBgImage_currentIndexChanged},
        {m_ui->mpSalvoLogoImage, &Page::slot_mpSalvoLogoImage_currentIndexChanged},
        {m_ui->mpSalvoBgImage, &Page::slot_mpSalvoBgImage_currentIndexChanged}};
    for (const auto& [combo, slot] : images)
        connect(combo, qOverload<int>(&Combo::currentIndexChanged), this, slot);
    connect(m_ui->mpSpinNoAudio, qOverload<int>(&QSpinBox::valueChanged), this,
            &Page::slot_mpSpinNoAudio_valueChanged);
    connect(m_ui->mpSpinHiAudio, qOverload<int>(&QSpinBox::valueChanged), this,
            &Page::slot_mpSpinHiAudio_valueChanged);
    // Uses clicked and not toggled: ShowThresholdSwitch sets the box itself, and toggled would
    // lead straight back into the slot.
    connect(m_ui->checkBox_useThreshold, &Check::clicked, this, &Page::slot_useThreshold_clicked);
    connect(m_ui->tableWidget_trellPref, &QTableWidget::cellDoubleClicked, this,
            &Page::slot_trellPref_cellDoubleClicked);

    // Runs after the connections on purpose: the view combo's slot now works, so a default view
    // that is gone from the database becomes "No View" in the preferences too. The signals emitted
    // during this call reach nobody outside, since no one can have connected to the page yet.
    slotRefresh();

    // The action sits in no menu; addAction on the page is what makes its shortcut live. With this
    // context it fires only while the page or one of its children has the focus.
    auto* setSystemId = new QAction(this);
    setSystemId->setObjectName(QStringLiteral("action_setSysId"));
    setSystemId->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    setSystemId->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(setSystemId);
    connect(setSystemId, &QAction::triggered, this, &Page::slot_set_sysId);
}

// Defined here because unique_ptr needs the complete Ui class to delete it, and the header only
// declares that class.
tcSysPrefsDlg::~tcSysPrefsDlg() = default;

// A value with no matching item leaves the present selection alone; passing the -1 from findData
// on would clear it. When the combo is connected and the index changes, its slot runs as if the
// operator had chosen.
void tcSysPrefsDlg::SelectByData(QComboBox& combo, int data)
{
    const int index = combo.findData(data);
    if (index >= 0)
        combo.setCurrentIndex(index);
}

void tcSysPrefsDlg::slotRefresh()
{
    // Has to come first. The combos changed below fire slots that write m_mainXp back whole, so an
    // older copy would overwrite newer values in the preferences.
    m_mainXp = m_prefs.m_mainXp;
    FillViewList();
    SelectByData(*m_ui->DestSortComboBox, m_mainXp.dstOrderBy);
    SelectByData(*m_ui->SrcSortComboBox, m_mainXp.srcOrderBy);
    SelectByData(*m_ui->GridLabelsComboBox, m_mainXp.gridLabel);
    SelectByData(*m_ui->TrellSortComboBox, m_prefs.m_trellsSortBy);
    RefreshAppearance();
    m_ui->label_NetworkInterface->setText(m_context.NicAddress());
}

// While connected, clearing and the first item pass through the combo's slot, and so does
// selecting the kept name: a default view that still exists stays, one deleted becomes "No View".
void tcSysPrefsDlg::FillViewList()
{
    // A copy, taken before clear(), because the slot overwrites the stored name during the refill.
    // With "Studio" kept and the views "Desk" and "Studio", the stored filter goes to empty, then
    // to "No View", and back to "Studio" when that item is selected.
    const QString kept = m_prefs.m_mainXp.filter;
    QComboBox& combo = *m_ui->FilterComboBox;
    combo.clear();
    combo.addItem(QLatin1String(kNoView));
    const QStringList names = m_context.db.GetXPViewNames();
    for (const QString& name : names) {
        combo.addItem(name);
        if (name == kept)
            combo.setCurrentIndex(combo.count() - 1);
    }
}

// Stores all four settings even when one changed, so it relies on the copy having been taken from
// the preferences by the last slotRefresh. It emits nothing.
void tcSysPrefsDlg::WriteMainXp()
{
    m_prefs.m_mainXp = m_mainXp;
}

void tcSysPrefsDlg::slot_FilterComboBox_currentIndexChanged(const QString& text)
{
    m_mainXp.filter = text;
    WriteMainXp();
}

void tcSysPrefsDlg::slot_GridLabelsComboBox_currentIndexChanged(int index)
{
    // The id from the label table is stored, not the position in the combo, so the rows of the
    // table can be reordered without changing what a saved preference means.
    m_mainXp.gridLabel = m_ui->GridLabelsComboBox->itemData(index).toInt();
    WriteMainXp();
}

void tcSysPrefsDlg::slot_SrcSortComboBox_currentIndexChanged(int index)
{
    m_mainXp.srcOrderBy = m_ui->SrcSortComboBox->itemData(index).toInt();
    WriteMainXp();
}

void tcSysPrefsDlg::slot_DestSortComboBox_currentIndexChanged(int index)
{
    m_mainXp.dstOrderBy = m_ui->DestSortComboBox->itemData(index).toInt();
    WriteMainXp();
}

// Does nothing unless the renamed view is the default one. The new name must already be in the
// database when this runs: FillViewList looks it up there, and a name it does not find ends as "No
// View".
void tcSysPrefsDlg::slot_rename_view(const QString& oldName, const QString& newName)
{
    if (m_mainXp.filter != oldName)
        return;
    // Written before the refill, since FillViewList takes the name to keep from the preferences
    // and not from the working copy.
    m_mainXp.filter = newName;
    WriteMainXp();
    FillViewList();
}

void tcSysPrefsDlg::slot_trell_sortby_changed(int index)
{
    // Stored before slotRefresh, which selects the combo's item from this preference and would
    // otherwise put the old choice back. As the value then matches the item already shown, the
    // index does not change and this slot is not entered again.
    m_prefs.m_trellsSortBy = m_ui->TrellSortComboBox->itemData(index).toInt();
    if (m_context.hub != nullptr)
        m_context.hub->SortSquares();
    slotRefresh();
    emit sig_sys_pref_tlr_sortby_changed();
}

void tcSysPrefsDlg::slot_UseDotSigID_clicked()
{
    // Goes through a setter of the manager where the neighbouring boxes write a field. The box's
    // first state came from context.app.sig_dotted().
    m_prefs.SetUseDotSigId(m_ui->checkBox_UseDotSigID->isChecked());
}

void tcSysPrefsDlg::slot_UseStyleSheet_clicked()
{
    m_prefs.m_useStyleSheet = m_ui->checkBox_UseStyleSheet->isChecked();
    // The signal belongs to the preferences manager, so its listeners need not know this page. The
    // field is set before it, so a listener that reads the preference sees the new value.
    emit m_prefs.sig_use_style(m_prefs.m_useStyleSheet);
}

void tcSysPrefsDlg::slot_Use24HrTime_clicked()
{
    m_prefs.m_24HourTime = m_ui->checkBox_Use24HrTime->isChecked();
}

void tcSysPrefsDlg::slot_UseCtrlClickConn_clicked()
{
    m_prefs.m_useCtrlClickConn = m_ui->checkBox_UseCtrlClickConn->isChecked();
}

void tcSysPrefsDlg::slot_EnableAdvancedControls_clicked()
{
    m_prefs.m_advancedControls = m_ui->checkBox_EnableAdvancedControls->isChecked();
    // Shown whether the box was switched on or off: the logger group's visibility is settled in
    // the constructor and this slot does not change it.
    static_cast<void>(
        Asker().Box(tcAsker::teBox::Information, this, QStringLiteral("Restart Required"),
                    QStringLiteral("You must restart Helmsview for this change to take effect")));
    emit sig_sys_pref_color_changed();
}

// Called from the constructor only. A reload of the page leaves these fields alone, so numbers
// typed but not yet sent with the set button stay in place.
void tcSysPrefsDlg::ShowLoggerSettings()
{
    const tcLoggerSettings& logger = *m_context.logger;
    m_ui->lineEdit_loggerPort->setText(QString::number(logger.logger_udp_port()));
    m_ui->spinBox_loggerMaxFilesSys->setValue(int(logger.logger_max_files_sys()));
    m_ui->spinBox_loggerMaxFilesizeSys->setValue(int(logger.logger_max_filesize_sys()));
    m_ui->spinBox_loggerMaxFilesLio->setValue(int(logger.logger_max_files_lio()));
    m_ui->spinBox_loggerMaxFilesizeLio->setValue(int(logger.logger_max_filesize_lio()));
    m_ui->label_loggerFolder->setText(logger.GetLoggerFolder());
}

// Decides once, while the page is built, whether the logger and network controls can be used. A
// settings object without an ini path counts as not writable.
bool tcSysPrefsDlg::IniWritable() const
{
    const QFileInfo ini(m_context.logger->get_ini_path());
    if (ini.filePath().isEmpty())
        return false;
    if (ini.exists())
        return ini.isWritable();
    // Writing it makes the missing folders: the nearest one that exists decides.
    QString folder = ini.absolutePath();
    // Climbs one folder at a time. For /opt/a/b/x.ini with only /opt present it tries /opt/a/b,
    // then /opt/a, and stops at /opt, whose write permission is the answer. The root is its own
    // parent, which ends the loop when no folder exists, such as on a drive that is absent.
    while (!QFileInfo::exists(folder)) {
        const QString parent = QFileInfo(folder).path();
        if (parent == folder)
            return false;
        folder = parent;
    }
    return QFileInfo(folder).isWritable();
}

// Nothing on the page enables these controls again, so a permission granted later shows only once
// the page is rebuilt. Disabling the network group disables the widgets inside it as well. The
// button that opens the log folder is not in the list, as it writes nothing.
void tcSysPrefsDlg::DisableIniSettings()
{
    // The casts give the list a single element type, without which the compiler cannot deduce it
    // from different widget classes.
    for (QWidget* widget : {static_cast<QWidget*>(m_ui->lineEdit_loggerPort),
                            static_cast<QWidget*>(m_ui->spinBox_loggerMaxFilesSys),
                            static_cast<QWidget*>(m_ui->spinBox_loggerMaxFilesizeSys),
                            static_cast<QWidget*>(m_ui->spinBox_loggerMaxFilesLio),
                            static_cast<QWidget*>(m_ui->spinBox_loggerMaxFilesizeLio),
                            static_cast<QWidget*>(m_ui->pushButton_setLogger),
                            static_cast<QWidget*>(m_ui->groupBox_network)})
        widget->setEnabled(false);
    for (QLabel* message : {m_ui->label_msgLogger, m_ui->label_msgNetwork}) {
        message->setText(QLatin1String(kAdminMessage));
        message->show();
    }
}

void tcSysPrefsDlg::slot_pushButton_setLogger_clicked()
{
    // The field takes up to five digits; a port outside 1..65535 would be cut to 16 bits and
    // point the logger somewhere nobody listens, so it is refused whole.
    bool number = false;
    // Blanks around the number are accepted; an empty field, a sign of minus or letters make the
    // conversion fail. 70000 converts well but is caught by the range test, where a cast to 16
    // bits would have made it 4464.
    const uint port = m_ui->lineEdit_loggerPort->text().trimmed().toUInt(&number, 10);
    if (!number || port < 1 || port > 65535) {
        Warn(QStringLiteral("The logger port must be a number from 1 to 65535."));
        return;
    }
    tcLoggerSettings& logger = *m_context.logger;
    // The setters report whether they changed the stored value. The port's answer is kept apart
    // because it alone calls for a restart of the program.
    const bool portChanged = logger.set_logger_udp_port(static_cast<uint16_t>(port));
    bool changed = portChanged;
    // The |= evaluates its right side in any case. Written with ||, the first change found would
    // keep the remaining setters from being called, and their values would be lost.
    changed |= logger.set_logger_max_files_sys(uint32_t(m_ui->spinBox_loggerMaxFilesSys->value()));
    changed |=
        logger.set_logger_max_filesize_sys(uint32_t(m_ui->spinBox_loggerMaxFilesizeSys->value()));
    changed |= logger.set_logger_max_files_lio(uint32_t(m_ui->spinBox_loggerMaxFilesLio->value()));
    changed |=
        logger.set_logger_max_filesize_lio(uint32_t(m_ui->spinBox_loggerMaxFilesizeLio->value()));
    if (portChanged)
        Warn(QStringLiteral("You have changed the communications port parameter for K7Logger.\n"
                            "You must re-start Helmsview for this change to take effect.\n"));
    // With the same values as before, the logger service is left running undisturbed.
    if (!changed)
        return;
    // One restart covers all the changed values. When it fails, the operator is told and the new
    // values stay set.
    if (!logger.restart_logger_service())
        Warn(QStringLiteral(
            "The K7Logger service was not successfully restarted. This may\nbe a permissions "
            "problem. Please manually re-start the K7Logger service\nwith the proper permissions "
            "before re-starting Helmsview.\n"));
}

void tcSysPrefsDlg::slot_pushButton_openLoggerFolder_clicked()
{
    // m_openUrl must hold a callable, as calling an empty std::function throws; the constructor
    // supplies the desktop's opener. A refusal to open the folder is not reported.
    static_cast<void>(m_openUrl(QUrl::fromLocalFile(m_context.logger->GetLoggerFolder())));
}

void tcSysPrefsDlg::slot_pushButton_SetNIC_clicked()
{
    tcNicChoice& nic = *m_context.nic;
    // Remembered before the dialog so that the end of the method can tell a real change from a
    // confirmation of the same card.
    const QString macBefore = nic.get_nic_mac();
    tcNICSelectDlg dialog(this, [&nic] { return nic.list_adapters(); });
    if (dialog.populate(true) == QDialog::Accepted) {
        const tcNetworkAdapter chosen = dialog.selected_adapter();
        nic.set_nic(QString::fromStdString(chosen.ipAddress),
                    QString::fromStdString(MacToStr(chosen.mac.data())));
        m_ui->label_NetworkInterface->setText(nic.get_nic_address());
    }
    const QString mac = nic.get_nic_mac();
    // Tested after a cancel too: with several adapters and none assigned, the operator is reminded
    // each time the dialog closes. A single adapter leaves nothing to choose, so no reminder
    // appears.
    if (dialog.adapter_count() > 1 &&
        (mac.isEmpty() || nic.get_nic_address() == QLatin1String("0.0.0.0")))
        Warn(QStringLiteral("Your PC has multiple network interfaces\nand you have not specified "
                            "which adapter\nis connected to the TLNX network. Your GUI may\nnot "
                            "function as expected until you assign the correct network"));
    // Compares the hardware address, not the IP address: picking the same card again asks for no
    // restart, even if its IP address has changed in the meantime.
    if (mac != macBefore)
        Warn(QStringLiteral("You have changed the network interface\ndesignated for the TLNX "
                            "network. You must\nre-start the application for this change to "
                            "take effect"));
}

void tcSysPrefsDlg::slot_set_sysId()
{
    QInputDialog dialog(this);
    dialog.setObjectName(QStringLiteral("dialog_systemId"));
    dialog.setInputMode(QInputDialog::IntInput);
    dialog.setWindowTitle(QStringLiteral("System Id"));
    dialog.setLabelText(
        QStringLiteral("Changes will take effect upon reboot of Helmsview.\nEnter new system id:"));
    // Set before the value, because the spin box clamps a value to the range it has at that
    // moment; its default upper end is 99, which would turn a stored 100 into 99.
    dialog.setIntRange(0, kMaxSystemId);
    dialog.setIntStep(1);
    dialog.setIntValue(m_systemId);
    if (Asker().Exec(dialog) != QDialog::Accepted)
        return;
    // Kept so that opening the dialog again shows the last choice and not the id the program is
    // running with. The signal goes out even when the same id was confirmed.
    m_systemId = dialog.intValue();
    emit sig_system_id_chosen(m_systemId);
}

// ---- crosspoint, salvo and unit appearance ----------------------------------------------------

void tcSysPrefsDlg::RefreshAppearance()
{
    FillTrellTable();
    // Without this, selecting the third item of an image combo below would run its slot and open a
    // file dialog during a mere refresh. No return may come between here and the reset at the end,
    // or the image combos would stay dead.
    m_refreshing = true;
    const tcXpColorScheme grid = m_prefs.m_gridColors;
    const QPixmap dot(ResourcePath(QStringLiteral("dot.png"), QLatin1String(kResources)));
    m_ui->mpGridHiliteColor->setIcon(Swatch(grid.hilite, true));
    m_ui->mpGridHiliteAssocColor->setIcon(Swatch(grid.hiliteAssoc, true));
    m_ui->mpGridConnColor->setIcon(tint_pixmap(dot, grid.connected));
    m_ui->mpGridNoAudioColor->setIcon(tint_pixmap(dot, grid.connectedNoAudio));
    m_ui->mpGridHiAudioColor->setIcon(tint_pixmap(dot, grid.connectedHiAudio));
    m_ui->mpGridLIOConnColor->setIcon(tint_pixmap(dot, grid.connectedLio));
    // A changed value fires the spin box's slot, which the flag does not hold back: it stores the
    // number shown and emits the colour signal. Listeners may therefore hear several signals in
    // one refresh.
    m_ui->mpSpinNoAudio->setValue(m_prefs.m_audioThresholdNo);
    m_ui->mpSpinHiAudio->setValue(m_prefs.m_audioThresholdHi);
    ShowThresholdSwitch(m_prefs.m_useThresholdColors);
    emit sig_sys_pref_color_changed();
    ShowImage(*m_ui->mpGridLogoImage, grid.logoImage, DefaultImage("GridTopLeft.png"));
    ShowImage(*m_ui->mpGridBgImage, grid.bgImage, DefaultImage("xp_background.png"));

    const tcXpColorScheme salvo = m_prefs.m_salvoColors;
    m_ui->mpSalvoHiliteColor->setIcon(Swatch(salvo.hilite, true));
    m_ui->mpSalvoHiliteAssocColor->setIcon(Swatch(salvo.hiliteAssoc, true));
    m_ui->mpSalvoConnColor->setIcon(tint_pixmap(dot, salvo.connected));
    m_ui->mpSalvoLIOConnColor->setIcon(tint_pixmap(dot, salvo.connectedLio));
    ShowImage(*m_ui->mpSalvoLogoImage, salvo.logoImage, DefaultImage("SalvoTopLeft.png"));
    ShowImage(*m_ui->mpSalvoBgImage, salvo.bgImage, DefaultImage("salvo_background.png"));
    m_refreshing = false;
}

// Keeps the box, the preference and the four dependent controls in step. A refresh passes in the
// stored value, so the write changes nothing then; a click passes in the new one.
void tcSysPrefsDlg::ShowThresholdSwitch(bool on)
{
    m_ui->checkBox_useThreshold->setChecked(on);
    m_prefs.m_useThresholdColors = on;
    for (QWidget* widget :
         {static_cast<QWidget*>(m_ui->mpGridHiAudioColor),
          static_cast<QWidget*>(m_ui->mpGridNoAudioColor),
          static_cast<QWidget*>(m_ui->mpSpinHiAudio), static_cast<QWidget*>(m_ui->mpSpinNoAudio)})
        widget->setEnabled(on);
}

// Rebuilds the table from nothing in the units' display order. Row numbers are not unit ids, so
// the id travels with the name item and with the box.
void tcSysPrefsDlg::FillTrellTable()
{
    QTableWidget& table = *m_ui->tableWidget_trellPref;
    for (int row = 0; row < table.rowCount(); ++row) {
        // The old boxes are deleted on the spot, so nothing reached from a box's own stateChanged
        // signal may call this method: the sender would be destroyed while still emitting.
        if (QWidget* cell = table.cellWidget(row, kHideColumn)) {
            table.removeCellWidget(row, kHideColumn);
            delete cell;
        }
    }
    table.clearContents();
    table.setRowCount(0);

    const QList<int> ids = m_context.units.DisplayOrder();
    for (const int id : ids) {
        const tcSquare* square = m_context.units.GetSquare(id);
        if (square == nullptr)
            continue;
        const int row = table.rowCount();
        table.insertRow(row);
        const QColor colour = m_prefs.m_trellColors.value(id);
        auto* name =
            new QTableWidgetItem(QIcon(Swatch(colour, false)), m_context.units.GetSquareName(id));
        // Read back by slot_trellPref_cellDoubleClicked to learn which unit the row stands for.
        name->setData(Qt::UserRole, id);
        name->setForeground(colour);
        name->setToolTip(QStringLiteral("Double click to select trell color"));
        table.setItem(row, kNameColumn, name);
        // A unit that hosts no surface has nothing to hide: it keeps its name and colour, and its
        // second column stays empty.
        if (!square->TrellInfo().HostsSurface())
            continue;
        // The box sits in a plain widget with a layout only to be centred in its cell.
        // setCellWidget hands the widget, and the box with it, to the table.
        auto* cell = new QWidget;
        auto* layout = new QHBoxLayout(cell);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setAlignment(Qt::AlignCenter);
        auto* hide = new QCheckBox(cell);
        // Set before the connect below, so that filling the table neither writes preferences nor
        // emits a signal for each unit.
        hide->setChecked(m_prefs.GetHideOffSurf(id));
        hide->setProperty(kTrellIdProperty, id);
        layout->addWidget(hide);
        connect(hide, &QCheckBox::stateChanged, this,
                &tcSysPrefsDlg::slot_hideOffSurf_stateChanged);
        table.setCellWidget(row, kHideColumn, cell);
    }
    // The names to their width; the box column fills the rest, which sizing it to its contents
    // would undo until the table is next resized.
    table.resizeColumnToContents(kNameColumn);
    table.horizontalHeader()->setStretchLastSection(true);
}

// A cancel returns a default QColor, which is invalid; callers test isValid() and leave the
// preference as it was.
QColor tcSysPrefsDlg::AskColour(const QColor& current)
{
    QColorDialog dialog(current, this);
    dialog.setObjectName(QStringLiteral("dialog_colour"));
    dialog.setWindowTitle(QString());
    if (Asker().Exec(dialog) != QDialog::Accepted)
        return {};
    return dialog.selectedColor();
}

// The member pointers choose the scheme (grid or salvo) and the colour in it, so one routine
// serves all the colour buttons.
void tcSysPrefsDlg::ChooseSchemeColour(tpScheme scheme, tpColour colour, bool highlight)
{
    tcXpColorScheme copy = m_prefs.*scheme;
    QColor chosen = AskColour(copy.*colour);
    if (!chosen.isValid())
        return;
    // The dialog is not told to offer an alpha channel, so translucency is applied here and not
    // left to the operator.
    if (highlight)
        chosen.setAlpha(tcPrefManager::kHighlightAlpha);
    copy.*colour = chosen;
    m_prefs.*scheme = copy;
    // Repaints the button icons from the stored scheme. It emits the colour signal as well, so one
    // choice reaches listeners more than once.
    slotRefresh();
    emit sig_sys_pref_color_changed();
}

// Index 0, and any index besides 1 and 2, gives an empty path. For index 2 a file that was picked
// and accepted gives its own path; after a cancel the result depends on the present image: with
// "/pics/a.png" set it is the default path, with none set it is empty.
QString tcSysPrefsDlg::ChooseImage(const QString& current, const QString& title,
                                   const QString& defaultPath, int index)
{
    if (index == 1)
        return defaultPath;
    if (index != 2)
        return {};
    const QString caption = QStringLiteral("Open %1 image File").arg(title);
    const QString chosen = Asker().File(tcAsker::teFile::Open, this, caption,
                                        QFileInfo(current).path(), kPreferenceImageFilter);
    // Refused as a cancel: the picture is read whenever a grid is drawn.
    if (!chosen.isEmpty() && tcPlainFile().Open(chosen) == tcPlainFile::teOpen::kNotPlain) {
        static_cast<void>(
            Asker().Box(tcAsker::teBox::Warning, this, caption, NotPlainFileText(chosen)));
    } else if (!chosen.isEmpty()) {
        return chosen;
    }
    return current.isEmpty() ? QString() : defaultPath;
}

void tcSysPrefsDlg::ChooseSchemeImage(tpScheme scheme, tpImage image, const char* title,
                                      const char* defaultFile, int index)
{
    // During a refresh the index only mirrors the stored path, so there is nothing to choose or to
    // store.
    if (m_refreshing)
        return;
    tcXpColorScheme copy = m_prefs.*scheme;
    const QString path =
        ChooseImage(copy.*image, QLatin1String(title), DefaultImage(defaultFile), index);
    // An empty path has two meanings, told apart by the index: "None" was chosen and is stored, or
    // a custom choice was cancelled with no image set and the scheme stays as it is. The signal
    // below goes out in both cases.
    if (index == 0 || !path.isEmpty()) {
        copy.*image = path;
        m_prefs.*scheme = copy;
    }
    emit sig_sys_pref_color_changed();
}

// The grid's colour slots differ only in the field they name and in the last argument, which is
// true for the two highlight colours alone.
void tcSysPrefsDlg::slot_mpGridHiliteColor_clicked()
{
    ChooseSchemeColour(&tcPrefManager::m_gridColors, &tcXpColorScheme::hilite, true);
}

void tcSysPrefsDlg::slot_mpGridHiliteAssocColor_clicked()
{
    ChooseSchemeColour(&tcPrefManager::m_gridColors, &tcXpColorScheme::hiliteAssoc, true);
}

void tcSysPrefsDlg::slot_mpGridLIOConnColor_clicked()
{
    ChooseSchemeColour(&tcPrefManager::m_gridColors, &tcXpColorScheme::connectedLio, false);
}

void tcSysPrefsDlg::slot_mpGridConnColor_clicked()
{
    ChooseSchemeColour(&tcPrefManager::m_gridColors, &tcXpColorScheme::connected, false);
}

void tcSysPrefsDlg::slot_mpGridConnColorNo_clicked()
{
    ChooseSchemeColour(&tcPrefManager::m_gridColors, &tcXpColorScheme::connectedNoAudio, false);
}

void tcSysPrefsDlg::slot_mpGridConnColorHi_clicked()
{
    ChooseSchemeColour(&tcPrefManager::m_gridColors, &tcXpColorScheme::connectedHiAudio, false);
}

// The salvo slots mirror the grid's on the other scheme. They have no counterparts for the
// no-audio and high-audio colours, which the page offers for the grid only.
void tcSysPrefsDlg::slot_mpSalvoHiliteColor_clicked()
{
    ChooseSchemeColour(&tcPrefManager::m_salvoColors, &tcXpColorScheme::hilite, true);
}

void tcSysPrefsDlg::slot_mpSalvoHiliteAssocColor_clicked()
{
    ChooseSchemeColour(&tcPrefManager::m_salvoColors, &tcXpColorScheme::hiliteAssoc, true);
}

void tcSysPrefsDlg::slot_mpSalvoConnColor_clicked()
{
    ChooseSchemeColour(&tcPrefManager::m_salvoColors, &tcXpColorScheme::connected, false);
}

void tcSysPrefsDlg::slot_mpSalvoLIOConnColor_clicked()
{
    ChooseSchemeColour(&tcPrefManager::m_salvoColors, &tcXpColorScheme::connectedLio, false);
}

// The default file named here must match the one RefreshAppearance passes to ShowImage for the
// same combo; otherwise a stored default would be shown as a custom path. The same goes for the
// three slots below.
void tcSysPrefsDlg::slot_mpGridLogoImage_currentIndexChanged(int index)
{
    ChooseSchemeImage(&tcPrefManager::m_gridColors, &tcXpColorScheme::logoImage, "Grid Logo",
                      "GridTopLeft.png", index);
}

void tcSysPrefsDlg::slot_mpGridBgImage_currentIndexChanged(int index)
{
    ChooseSchemeImage(&tcPrefManager::m_gridColors, &tcXpColorScheme::bgImage, "Grid Background",
                      "xp_background.png", index);
}

void tcSysPrefsDlg::slot_mpSalvoLogoImage_currentIndexChanged(int index)
{
    ChooseSchemeImage(&tcPrefManager::m_salvoColors, &tcXpColorScheme::logoImage, "Salvo Logo",
                      "SalvoTopLeft.png", index);
}

void tcSysPrefsDlg::slot_mpSalvoBgImage_currentIndexChanged(int index)
{
    ChooseSchemeImage(&tcPrefManager::m_salvoColors, &tcXpColorScheme::bgImage, "Salvo Background",
                      "salvo_background.png", index);
}

void tcSysPrefsDlg::slot_mpSpinNoAudio_valueChanged(int level)
{
    m_prefs.m_audioThresholdNo = level;
    emit sig_sys_pref_color_changed();
}

void tcSysPrefsDlg::slot_mpSpinHiAudio_valueChanged(int level)
{
    m_prefs.m_audioThresholdHi = level;
    emit sig_sys_pref_color_changed();
}

void tcSysPrefsDlg::slot_useThreshold_clicked()
{
    // Stores the preference too, so the signal that follows finds it already changed.
    ShowThresholdSwitch(m_ui->checkBox_useThreshold->isChecked());
    emit sig_sys_pref_color_changed();
}

void tcSysPrefsDlg::slot_pushButton_RevertGrid_clicked()
{
    // The colours come from the manager, the thresholds from this page's constants, and threshold
    // colouring is switched on. All are stored before slotRefresh, which only shows what the
    // preferences hold.
    m_prefs.SetDefaultGridColors();
    m_prefs.m_audioThresholdNo = kRevertNoAudio;
    m_prefs.m_audioThresholdHi = kRevertHiAudio;
    m_prefs.m_useThresholdColors = true;
    slotRefresh();
    emit sig_sys_pref_color_changed();
}

void tcSysPrefsDlg::slot_pushButton_RevertSalvo_clicked()
{
    // Leaves the audio thresholds and their switch alone; those are reset with the grid.
    m_prefs.SetDefaultSalvoColors();
    slotRefresh();
    emit sig_sys_pref_color_changed();
}

void tcSysPrefsDlg::slot_trellPref_cellDoubleClicked(int row, int column)
{
    // A double click beside a hide box is ignored, so it cannot bring up the colour dialog by
    // accident.
    if (column != kNameColumn)
        return;
    const QTableWidgetItem* item = m_ui->tableWidget_trellPref->item(row, kNameColumn);
    if (item == nullptr)
        return;
    const int id = item->data(Qt::UserRole).toInt();
    const QColor chosen = AskColour(m_prefs.m_trellColors.value(id));
    if (!chosen.isValid())
        return;
    // Adds an entry for a unit that had no colour of its own so far.
    m_prefs.m_trellColors[id] = chosen;
    slotRefresh();
    emit sig_sys_pref_color_changed();
}

void tcSysPrefsDlg::slot_hideOffSurf_stateChanged(int state)
{
    // The boxes share this slot, so the sender's property tells which unit is meant. A direct call
    // has no sender and changes nothing.
    const QObject* box = sender();
    if (box == nullptr)
        return;
    const int id = box->property(kTrellIdProperty).toInt();
    m_prefs.m_hideOffSurf[id] = state == Qt::Checked;
    // Names the one unit concerned. slotRefresh is not called here, as it would rebuild the table
    // and delete the box whose signal is still running.
    emit sig_sys_pref_hideOffSurf_changed(id);
}
