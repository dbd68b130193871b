#pragma once

#include "common/core/tcDevInfo.h"
#include "gui/discovery/widgets/tcLocatorSelectorTreeWidget.h"

#include <QItemSelection>
#include <QList>
#include <QPoint>
#include <QRecursiveMutex>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <cstdint>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSplitter;
class QTableView;
class QTableWidget;
class QTableWidgetItem;
class tcK7LocatorClient;
class tcLocatorSortFilterProxyModel;
class tcModelLocator;
struct tcPageContext;

// What a locator widget offers; a widget without a feature leaves its controls alone.
enum teLocatorFeature : uint32_t {
    LocSelector = 0x001,     // selector tree, status text and "Please wait..."
    LocNic = 0x002,          // network card address and the Select NIC button
    LocAddress = 0x004,      // IP address, subnet mask and gateway editors
    LocHostData = 0x008,     // host-data editor and its choices
    LocNameLocation = 0x010, // name and location editors
    LocDetails = 0x020,      // details table
    LocReboot = 0x040,       // the single-device Reboot button
    LocSetAll = 0x080,       // the Set All Selected Devices group
    LocView = 0x100,         // All / Default view and the default filter
    LocAll = 0x1FF
};

// Every device the locator client hears, one row per device record, with the selector tree that
// filters them, the editors of the one selected device's settings and the commands for all
// selected ones. The behaviour lives here and reaches its controls through the pointers below; a
// concrete widget builds them (SetupWidgets), binds those it has, and calls InitWidgets. A null
// pointer is a control the concrete widget does not have.
//
// The table follows the client's notifications; the tree, the choice lists and the status text
// are rebuilt from the whole table once a burst of changes has settled (the refresh timer).
// Nothing is changed locally by a command: a device answers a set with its new record, which
// comes back as a replacement. Every set and reboot goes out through SendLocatorCommand, which
// leaves a line in the system log. GUI thread only.
class tcLocatorWidgetBase : public QWidget
{
    Q_OBJECT

public:
    // `features` is a mask of teLocatorFeature, fixed for the widget's life. The context gives
    // the locator client, the application (network card address, system log) and nothing else.
    tcLocatorWidgetBase(const tcPageContext& context, QWidget* parent, uint32_t features);
    ~tcLocatorWidgetBase() override;

    void SetDefaultFilter(const QString& vendor, const QStringList& products,
                          const QStringList& components);
    [[nodiscard]] bool MatchesDefaultFilter(const QString& vendor, const QString& product,
                                            const QString& component) const;

    uint32_t Features() const { return m_features; }
    tcModelLocator* Model() const { return m_model; }
    tcLocatorSortFilterProxyModel* Proxy() const { return m_proxy; }

signals:
    // The table changed: the tree and the status follow after the refresh delay.
    void sig_refresh();
    void sig_button_okay();
    void sig_button_close();

public slots:
    void slot_refresh();
    void slot_refresh_timer();
    void slot_add_dev_info(quint32 address, quint32 crc);
    void slot_del_dev_info(quint32 address, quint32 crc);
    void slot_rep_dev_info(quint32 address, quint32 oldCrc, quint32 newCrc);
    void do_refresh();
    void slot_button_ping();
    void slot_button_clear();
    void slot_button_selectNIC();
    void slot_radiobutton_view();
    void slot_selector_item_changed();

    // Property editing and device commands (tcLocatorWidgetCommands.cpp).
    void slot_selectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void slot_pushButton_cancel();
    void slot_prop_item_changed(const QString& text);
    void slot_prop_item_changed(int index);
    void slot_detail_item_changed(QTableWidgetItem* item);
    void slot_pushButton_apply();
    void slot_reboot_one();
    void slot_button_setAll_host_data();
    void slot_button_setAll_location();
    void slot_reboot_selected();
    void slot_PingContextMenu(const QPoint& position);

protected:
    // Builds the concrete widget's controls, binds the pointers and calls InitWidgets.
    virtual void SetupWidgets() {}
    void InitWidgets();

    // Control references, null where the concrete widget has no such control.
    QWidget* m_widgetTop = nullptr;
    QWidget* m_widgetBottom = nullptr;
    QSplitter* m_splitterVertical = nullptr;
    QSplitter* m_splitterHorizontal = nullptr;
    QGroupBox* m_groupNetwork = nullptr;
    QLabel* m_labelNetworkAddress = nullptr;
    QLabel* m_labelNetworkReboot = nullptr;
    QGroupBox* m_groupFilter = nullptr;
    QGroupBox* m_groupView = nullptr;
    QRadioButton* m_radioViewAll = nullptr;
    QRadioButton* m_radioViewDefault = nullptr;
    tcLocatorSelectorTreeWidget* m_selector = nullptr;
    QTableView* m_table = nullptr;
    QTableWidget* m_details = nullptr;
    QPushButton* m_buttonRefresh = nullptr;
    QPushButton* m_buttonClose = nullptr;
    QPushButton* m_buttonOk = nullptr;
    QPushButton* m_buttonSelectNic = nullptr;
    QPushButton* m_buttonApply = nullptr;
    QPushButton* m_buttonCancel = nullptr;
    QPushButton* m_buttonRebootOne = nullptr;
    QPushButton* m_buttonSetAllHostData = nullptr;
    QPushButton* m_buttonSetAllLocation = nullptr;
    QPushButton* m_buttonRebootSelected = nullptr;
    QComboBox* m_comboHostData = nullptr;
    QComboBox* m_comboHostDataAll = nullptr;
    QLineEdit* m_editLocationAll = nullptr;
    QLineEdit* m_editIp = nullptr;
    QLineEdit* m_editNetmask = nullptr;
    QLineEdit* m_editGateway = nullptr;
    QLineEdit* m_editName = nullptr;
    QLineEdit* m_editLocation = nullptr;
    QLabel* m_labelStatus = nullptr;
    QGroupBox* m_groupProperties = nullptr;
    QGroupBox* m_groupSetAll = nullptr;

private:
    bool Has(uint32_t feature) const { return (m_features & feature) != 0; }
    bool HasDefaultFilter() const;

    void ApplyDevInfo(uint32_t serverIp, const IddTlnxLocator::tcDevInfo& record, uint32_t oldCrc);
    void RemoveDevInfo(uint32_t serverIp, uint32_t crc);
    void UpdateStatusText();

    // tcLocatorWidgetCommands.cpp
    void UpdatePropertyEditors();
    void FillHostDataChoices();
    void FillDetailsTable(int modelRow);
    // The model rows of the selected table rows, in selection order.
    [[nodiscard]] QList<int> GetSelectedSourceRows() const;
    // The model row of the one selected table row; -1 when none or several are selected. Not the
    // view's current index, which moves only after the selection when keys change it.
    [[nodiscard]] int CurrentSourceRow() const;

    const tcPageContext& m_context;
    tcK7LocatorClient& m_locator;

    tcModelLocator* m_model = nullptr;
    tcLocatorSortFilterProxyModel* m_proxy = nullptr;

    QString m_defaultVendor;
    QStringList m_defaultProducts;
    QStringList m_defaultComponents;

    QTimer m_refreshTimer;
    const uint32_t m_features;
    mutable QRecursiveMutex m_lock;
    bool m_detailsChanged = false;
    // The record the property editors were filled from. Apply sends what the operator changed
    // from it, so a record replaced meanwhile (a set-all, another program) is not set back.
    IddTlnxLocator::tcDevInfo m_shownRecord;

    QStringList m_macChoices;
    QList<uint32_t> m_addressChoices;
};
