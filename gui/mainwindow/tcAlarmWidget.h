#pragma once

#include "common/core/AnnounceMessages.h"

#include <QMutex>
#include <QTreeWidget>

#include <cstdint>
#include <functional>

class tcAppGlobalBase;
class tcDbController;
class tcMeterMgr;
class tcSquareManager;

// The list of the alarms dock: destinations whose silence detection fails, sources whose AES input
// is in error and the alarms each unit announces about itself. Every alarm lives only as a
// top-level entry with its detail lines beneath it; the entry's roles say what it is about.
// GUI thread only.
class tcAlarmWidget : public QTreeWidget
{
    Q_OBJECT

public:
    // Roles of a top-level entry, in column 0.
    enum teRole : int {
        kRoleSignalId = Qt::UserRole, // 256
        kRoleAlarmKind,
        kRoleCard,
        kRoleCircuit,
        kRoleWidth,
        kRoleTrellId,
        kRoleLevel,
        kRoleComponent,
        kRoleLocation,
        kRoleDescription,
        kRoleCode // 266
    };
    enum teAlarmKind : int {
        kSilenceAlarm = 0,
        kAesAlarm = 1,
        kTrellAlarm = 2
    };

    // What a click on an entry shows, supplied by the window.
    struct tcHost
    {
        // The unit's Silence Detect page with the destination selected.
        std::function<void(int trellId, uint32_t dstId)> showSilencePage;
        // The signal in the Details pane (kind 0 a source, 1 a destination).
        std::function<void(int kind, uint32_t id)> showDetails;
    };

    // `meters` may be null: no silence pass then, and no AES reports.
    tcAlarmWidget(tcSquareManager& hub, tcMeterMgr* meters, tcDbController& db,
                  const tcAppGlobalBase& app, tcHost host, QWidget* parent = nullptr);

    // The width of the failed destination on that card and circuit, its entry added when it had
    // none; 0 when no destination uses the circuit.
    int add_silence_alarm(int trellId, int card, int circuit);
    void remove_silence_alarm(int trellId, int card, int circuit);
    void add_aes_alarm(uint32_t sourceId);
    void remove_aes_alarm(uint32_t sourceId);
    void add_trell_alarm(int trellId, const QString& trellName,
                         const tcIddK7Gui::tcInfoEntry& alarm);

public slots:
    // The silence pass over every unit with silence detection; nothing while the list is hidden.
    void slot_update_alarm_dock();
    void slot_itemClicked(QTreeWidgetItem* item, int column);
    void slot_src_aes_error(quint32 sourceId, bool error);
    // The unit's announced alarms replace its entries.
    void slot_trell_alarms(int trellId);

private:
    // The first top-level entry of that kind for which `matches` holds, or null.
    QTreeWidgetItem* find_alarm(int kind,
                                const std::function<bool(const QTreeWidgetItem&)>& matches) const;
    QTreeWidgetItem* append_alarm(const QString& text, const QStringList& details);
    void silence_pass(int trellId, uint16_t circuits);

    tcSquareManager& m_hub;
    tcMeterMgr* m_meters;
    tcDbController& m_db;
    const tcAppGlobalBase& m_app;
    tcHost m_host;
    // Held around each single add or remove of the silence pass.
    QMutex m_mutex;
};
