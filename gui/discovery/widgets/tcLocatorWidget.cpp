#include "gui/discovery/widgets/tcLocatorWidget.h"

#include "ui_tcLocatorWidget.h"

namespace {

const char* const kSplitterStyle = "QSplitter::handle {background: darkGray; }";

// The widest text an address shows in: the form's widths are too narrow for some fonts.
const QLatin1String kWidestAddress("000.000.000.000");
// Frame, text margins and cursor of a line edit or a label in a group box, in pixels.
constexpr int kAddressSlack = 16;

int AddressWidth(const QWidget& widget)
{
    return widget.fontMetrics().horizontalAdvance(kWidestAddress) + kAddressSlack;
}

uint32_t FeaturesOf(bool showNic)
{
    return showNic ? uint32_t(LocAll) : uint32_t(LocAll & ~LocNic);
}

} // namespace

tcLocatorWidget::tcLocatorWidget(const tcPageContext& context, QWidget* parent, bool showNic,
                                 const QString& vendor, const QStringList& products,
                                 const QStringList& components)
    : tcLocatorWidgetBase(context, parent, FeaturesOf(showNic)),
      m_ui(std::make_unique<Ui::tcLocatorWidgetClass>())
{
    // Without controls yet this only stores the filter, which sets up the panes below.
    SetDefaultFilter(vendor, products, components);
    SetupWidgets();
    // Now it shows the view switch and pings.
    SetDefaultFilter(vendor, products, components);
}

tcLocatorWidget::~tcLocatorWidget() = default;

void tcLocatorWidget::SetupWidgets()
{
    Ui::tcLocatorWidgetClass& ui = *m_ui;
    ui.setupUi(this);
    m_widgetTop = ui.widgetTop;
    m_widgetBottom = ui.widgetBottom;
    m_splitterVertical = ui.splitter_prop;
    m_splitterHorizontal = ui.splitter;
    m_groupNetwork = ui.groupBox_tlnx;
    m_labelNetworkAddress = ui.label_tlnx_network;
    m_labelNetworkReboot = ui.label_tlnx_reboot;
    m_groupFilter = ui.groupBox;
    m_groupView = ui.groupBox_view;
    m_radioViewAll = ui.radioButton_viewAll;
    m_radioViewDefault = ui.radioButton_viewDefault;
    m_selector = ui.treeWidget_selector;
    m_table = ui.tableView_pingReplies;
    m_details = ui.tableWidget_details;
    m_buttonRefresh = ui.pushButton_ping;
    m_buttonSelectNic = ui.pushButton_selectNIC;
    m_buttonApply = ui.pushButton_apply;
    m_buttonCancel = ui.pushButton_cancel;
    m_buttonRebootOne = ui.pushButton_rebootOne;
    m_buttonSetAllHostData = ui.pushButton_setAll_HostData;
    m_buttonSetAllLocation = ui.pushButton_setAll_Location;
    m_buttonRebootSelected = ui.pushButton_rebootSelected;
    m_comboHostData = ui.comboBox_info_host_data;
    m_comboHostDataAll = ui.comboBox_info_host_data_all;
    m_editLocationAll = ui.lineEdit_info_location_all;
    m_editIp = ui.lineEdit_ip;
    m_editNetmask = ui.lineEdit_sn;
    m_editGateway = ui.lineEdit_gw;
    m_editName = ui.lineEdit_info_name;
    m_editLocation = ui.lineEdit_info_location;
    m_labelStatus = ui.label_filters;
    m_groupProperties = ui.groupBox_properties;
    m_groupSetAll = ui.groupBox_setAll;
    for (QLineEdit* address : {ui.lineEdit_ip, ui.lineEdit_sn, ui.lineEdit_gw})
        address->setFixedWidth(qMax(address->width(), AddressWidth(*address)));
    ui.groupBox_tlnx->setMaximumWidth(
        qMax(ui.groupBox_tlnx->maximumWidth(), AddressWidth(*ui.label_tlnx_network) + 2 * 5));
    // A wrapped label asks its layout for one line's height only; the note takes two.
    ui.label_rebootNote->setMinimumHeight(2 * ui.label_rebootNote->fontMetrics().lineSpacing());
    ui.splitter_prop->setStyleSheet(QLatin1String(kSplitterStyle));
    ui.splitter->setStyleSheet(QLatin1String(kSplitterStyle));
    InitWidgets();
}
