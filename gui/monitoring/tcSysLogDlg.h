#pragma once

#include "gui/monitoring/tcLogEntry.h"
#include "gui/widgets/tcK7TabDialog.h"
#include "gui/widgets/tcLogEntrySink.h"
#include "gui/widgets/tcPageContext.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

namespace Ui {
class tcSysLogDlgClass;
}
class QModelIndex;
class tcLogModel;
class tcSysLogZipDlg;
class tcTridSortFilterProxyModel;

// The Log page of the System tab set: every line of the program's log in one table. Lines wait in
// a pending list and enter the table in one batch per tick, with the oldest rows trimmed to the
// line limit in one removal, so that bursts of thousands of lines a second cost one insertion and
// one removal per tick instead of a redraw per line. A table the operator scrolled up stays on the
// rows in view while old rows leave; one left at its end follows the new lines.
//
// The filter choices (use-filters flag, shown sources, shown columns, excluded units) are read
// from the operator's settings store when the page is made and written back when it goes, at
// program end; without preferences (a test that leaves them out) they start at their defaults and
// are not written. GUI thread only: the main window hands lines in from its slots.
class tcSysLogDlg : public tcK7TabDialog, public tcLogEntrySink
{
    Q_OBJECT

public:
    static constexpr int kTickMs = 250;
    static constexpr int kTicksPerSecond = 1000 / kTickMs;
    // The logger's datagram holds at most this many bytes of text.
    static constexpr int kMaxMarkBytes = 1400;
    static constexpr int kMaxLineLimit = 1000000;
    // Sends one line of UTF-8 text into the system log; true when it went out.
    using tfMarkSender = std::function<bool(const QByteArray&)>;

    // `tickMs` is the update period; tests that tick by hand make it long.
    explicit tcSysLogDlg(const tcPageContext& context, QWidget* parent = nullptr,
                         int tickMs = kTickMs);
    // Writes the filter settings.
    ~tcSysLogDlg() override;

    // tcLogEntrySink: queues the line for the next tick.
    void AddLogEntry(int source, uint16_t unitId, const QString& text) override;

    // Where "Mark..." sends its line; without one the mark goes nowhere.
    void SetMarkSender(tfMarkSender sender) { m_markSender = std::move(sender); }
    // The line "Mark..." sends for `text`, cut at a character boundary to fit the datagram.
    static QByteArray MarkLine(const QString& text);

    // Replaces the three filter lists, as the filter dialog's OK does, and applies them.
    void SetFilterLists(const QList<int>& shownWhos, const QList<int>& shownCols,
                        const QList<int>& excludedTrids);

    tcLogModel& Model() const { return *m_model; }
    tcTridSortFilterProxyModel& Proxy() const { return *m_proxy; }
    int LineLimit() const { return m_lineLimit; }
    int PendingCount() const { return int(m_pending.size()); }
    bool IsFloating() const { return m_floating; }
    QString SaveFolder() const { return m_saveFolder; }

signals:
    // The operator wants the page out of the tab set (true) or back in it.
    void sig_set_floating(bool floating);

public slots:
    void onButtonZip();
    void onButtonClear();
    void onCopyToClipboard();
    void onSetMaxLines(int lines);
    void onSetMaxLines();
    void onFloat();
    void customMenuRequested(const QPoint& pos);
    void slot_useFilter_stateChanged(int state);
    void slot_show_filters();
    void slot_copy_selected_to_clipboard();
    void slot_save_to_file();
    void slot_save_selected_to_file();
    void slot_select_all();
    void slot_show_only_selected_trids();
    void slot_hide_selected_trids();
    void slot_show_all_trids();
    void slot_send_toSysLogger();
    void slot_update_timer();
    void slot_rowsInserted(const QModelIndex& parent, int first, int last);
    void slot_scrollToBottom();
    void slot_close_zipDlg();

protected:
    // Closes the zip window; closing the page's own window while floating brings it back into
    // the tab set, as hidden out there it could not be reached again.
    void closeEvent(QCloseEvent* event) override;

private:
    void setup_table();
    void read_settings();
    void write_settings() const;
    void apply_filter_all();
    void show_line_limit();
    void refresh_count_text();
    static QString rate_text(int count);
    // Removes the oldest `count` rows, at most as many as there are, with table updates off.
    int trim_oldest(int count);
    // The table's wholly selected rows (proxy rows, in the order of selection) and the unit ids
    // of the selected rows that are not 0, each once.
    QList<int> selected_rows() const;
    QList<int> selected_trids() const;
    QList<int> shown_columns() const;
    QString selected_text(bool forFile) const;
    QString all_text(bool forFile) const;
    void save_text(const QString& caption, const QString& suffix, const QString& text);

    std::unique_ptr<Ui::tcSysLogDlgClass> m_ui;
    const tcPageContext m_context;
    tcLogModel* m_model = nullptr;
    tcTridSortFilterProxyModel* m_proxy = nullptr;
    std::vector<tcLogEntry> m_pending;
    bool m_atBottom = true;
    int m_lineLimit = 1000;
    bool m_floating = false;
    QTimer m_timer;
    int m_ticks = 0;
    int m_secondCount = 0;
    int32_t m_nextNumber = 1;
    bool m_useFilters = true;
    QList<int> m_shownWhos;
    QList<int> m_shownCols;
    QList<int> m_excludedTrids;
    QString m_saveFolder;
    QPointer<tcSysLogZipDlg> m_zipDlg;
    tfMarkSender m_markSender;
};
