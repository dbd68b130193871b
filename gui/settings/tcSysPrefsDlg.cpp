#include "gui/settings/tcSysPrefsDlg.h"

#include "common/core/TextHelpers.h"
#include "common/platform/NetworkAdapters.h"
#include "gui/appbase/tcAppGlobalBase.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/db/tcDbController.h"
#include "gui/widgets/XpAxisTables.h"
#include "gui/widgets/tcAsker.h"
#include "gui/widgets/tcNICSelectDlg.h"

#include "ui_tcSysPrefsDlg.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QInputDialog>

namespace {

const char* const kNoView = "No View";
const char* const kAdminMessage =
    "<font color='red'>Please run as administrator to change these settings!</font>";
constexpr int kMaxSystemId = 100;

void Warn(const QString& text)
{
    static_cast<void>(
        Asker().Box(tcAsker::teBox::Warning, nullptr, QApplication::applicationName(), text));
}

} // namespace

tcSysPrefsDlg::tcSysPrefsDlg(const tcPageContext& context, QWidget* parent)
    : tcK7TabDialog(parent), m_ui(std::make_unique<Ui::tcSysPrefsDlgClass>()), m_context(context),
      m_prefs(*context.prefs), m_mainXp(context.prefs->m_mainXp), m_systemId(context.systemId),
      m_openUrl([](const QUrl& url) { return QDesktopServices::openUrl(url); })
{
    m_ui->setupUi(this);
    m_ui->scrollAreaWidgetContents->layout()->setContentsMargins(0, 0, 0, 0);
    m_ui->scrollArea->setFrameShape(QFrame::NoFrame);

    FillViewList();
    m_ui->TrellSortComboBox->addItem(QStringLiteral("Id"), 0);
    m_ui->TrellSortComboBox->addItem(QStringLiteral("Name"), 1);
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
    // Read when the pages are built: the logger's settings are for advanced operators only.
    m_ui->groupBox_logger->setVisible(m_prefs.m_advancedControls);
    m_ui->label_msgLogger->hide();
    m_ui->label_msgNetwork->hide();
    if (!IniWritable())
        DisableIniSettings();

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

    slotRefresh();

    auto* setSystemId = new QAction(this);
    setSystemId->setObjectName(QStringLiteral("action_setSysId"));
    setSystemId->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    setSystemId->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(setSystemId);
    connect(setSystemId, &QAction::triggered, this, &Page::slot_set_sysId);
}

tcSysPrefsDlg::~tcSysPrefsDlg() = default;

void tcSysPrefsDlg::SelectByData(QComboBox& combo, int data)
{
    const int index = combo.findData(data);
    if (index >= 0)
        combo.setCurrentIndex(index);
}

void tcSysPrefsDlg::slotRefresh()
{
    m_mainXp = m_prefs.m_mainXp;
    FillViewList();
    SelectByData(*m_ui->DestSortComboBox, m_mainXp.dstOrderBy);
    SelectByData(*m_ui->SrcSortComboBox, m_mainXp.srcOrderBy);
    SelectByData(*m_ui->GridLabelsComboBox, m_mainXp.gridLabel);
    SelectByData(*m_ui->TrellSortComboBox, m_prefs.m_trellsSortBy);
    m_ui->label_NetworkInterface->setText(m_context.app.get_nic_address());
}

// While connected, clearing and the first item pass through the combo's slot, and so does
// selecting the kept name: a default view that still exists stays, one deleted becomes "No View".
void tcSysPrefsDlg::FillViewList()
{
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

void tcSysPrefsDlg::slot_rename_view(const QString& oldName, const QString& newName)
{
    if (m_mainXp.filter != oldName)
        return;
    m_mainXp.filter = newName;
    WriteMainXp();
    FillViewList();
}

void tcSysPrefsDlg::slot_trell_sortby_changed(int index)
{
    m_prefs.m_trellsSortBy = m_ui->TrellSortComboBox->itemData(index).toInt();
    if (m_context.hub != nullptr)
        m_context.hub->SortSquares();
    slotRefresh();
    emit sig_sys_pref_tlr_sortby_changed();
}

void tcSysPrefsDlg::slot_UseDotSigID_clicked()
{
    m_prefs.SetUseDotSigId(m_ui->checkBox_UseDotSigID->isChecked());
}

void tcSysPrefsDlg::slot_UseStyleSheet_clicked()
{
    m_prefs.m_useStyleSheet = m_ui->checkBox_UseStyleSheet->isChecked();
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
    static_cast<void>(
        Asker().Box(tcAsker::teBox::Information, this, QStringLiteral("Restart Required"),
                    QStringLiteral("You must restart Helmsview for this change to take effect")));
    emit sig_sys_pref_color_changed();
}

void tcSysPrefsDlg::ShowLoggerSettings()
{
    const tcAppGlobalBase& app = m_context.app;
    m_ui->lineEdit_loggerPort->setText(QString::number(app.logger_udp_port()));
    m_ui->spinBox_loggerMaxFilesSys->setValue(int(app.logger_max_files_sys()));
    m_ui->spinBox_loggerMaxFilesizeSys->setValue(int(app.logger_max_filesize_sys()));
    m_ui->spinBox_loggerMaxFilesLio->setValue(int(app.logger_max_files_lio()));
    m_ui->spinBox_loggerMaxFilesizeLio->setValue(int(app.logger_max_filesize_lio()));
    m_ui->label_loggerFolder->setText(app.GetLoggerFolder());
}

bool tcSysPrefsDlg::IniWritable() const
{
    const QFileInfo ini(m_context.app.get_ini_path());
    if (ini.filePath().isEmpty())
        return false;
    if (ini.exists())
        return ini.isWritable();
    // Writing it makes the missing folders: the nearest one that exists decides.
    QString folder = ini.absolutePath();
    while (!QFileInfo::exists(folder)) {
        const QString parent = QFileInfo(folder).path();
        if (parent == folder)
            return false;
        folder = parent;
    }
    return QFileInfo(folder).isWritable();
}

void tcSysPrefsDlg::DisableIniSettings()
{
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
    const uint port = m_ui->lineEdit_loggerPort->text().trimmed().toUInt(&number, 10);
    if (!number || port < 1 || port > 65535) {
        Warn(QStringLiteral("The logger port must be a number from 1 to 65535."));
        return;
    }
    tcAppGlobalBase& app = m_context.app;
    const bool portChanged = app.set_logger_udp_port(static_cast<uint16_t>(port));
    bool changed = portChanged;
    changed |= app.set_logger_max_files_sys(uint32_t(m_ui->spinBox_loggerMaxFilesSys->value()));
    changed |=
        app.set_logger_max_filesize_sys(uint32_t(m_ui->spinBox_loggerMaxFilesizeSys->value()));
    changed |= app.set_logger_max_files_lio(uint32_t(m_ui->spinBox_loggerMaxFilesLio->value()));
    changed |=
        app.set_logger_max_filesize_lio(uint32_t(m_ui->spinBox_loggerMaxFilesizeLio->value()));
    if (portChanged)
        Warn(QStringLiteral("You have changed the communications port parameter for K7Logger.\n"
                            "You must re-start Helmsview for this change to take effect.\n"));
    if (!changed)
        return;
    if (!app.restart_logger_service())
        Warn(QStringLiteral(
            "The K7Logger service was not successfully restarted. This may\nbe a permissions "
            "problem. Please manually re-start the K7Logger service\nwith the proper permissions "
            "before re-starting Helmsview.\n"));
}

void tcSysPrefsDlg::slot_pushButton_openLoggerFolder_clicked()
{
    static_cast<void>(m_openUrl(QUrl::fromLocalFile(m_context.app.GetLoggerFolder())));
}

void tcSysPrefsDlg::slot_pushButton_SetNIC_clicked()
{
    tcAppGlobalBase& app = m_context.app;
    const QString macBefore = app.get_nic_mac();
    tcNICSelectDlg dialog(this, [&app] { return app.list_adapters(); });
    if (dialog.populate(true) == QDialog::Accepted) {
        const tcNetworkAdapter chosen = dialog.selected_adapter();
        app.set_nic(QString::fromStdString(chosen.ipAddress),
                    QString::fromStdString(MacToStr(chosen.mac.data())));
        m_ui->label_NetworkInterface->setText(app.get_nic_address());
    }
    const QString mac = app.get_nic_mac();
    if (dialog.adapter_count() > 1 &&
        (mac.isEmpty() || app.get_nic_address() == QLatin1String("0.0.0.0")))
        Warn(QStringLiteral("Your PC has multiple network interfaces\nand you have not specified "
                            "which adapter\nis connected to the TLNX network. Your GUI may\nnot "
                            "function as expected until you assign the correct network"));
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
    dialog.setIntRange(0, kMaxSystemId);
    dialog.setIntStep(1);
    dialog.setIntValue(m_systemId);
    if (Asker().Exec(dialog) != QDialog::Accepted)
        return;
    m_systemId = dialog.intValue();
    emit sig_system_id_chosen(m_systemId);
}
