#pragma once

#include <QAbstractTableModel>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSplitter>
#include <QStyledItemDelegate>

#include <cstdint>
#include <memory>

class QLabel;
class QPushButton;
class QTableView;
class QToolButton;
class tcAppGlobalBase;
class tcDbController;

// One failed connection request as the units reported it.
struct tcErrorRecord
{
    QDateTime time;
    uint32_t dst = 0;
    uint32_t src = 0;
    QString text;
};

// The failed requests, oldest first. A failure already listed (same destination, source and text)
// moves to the end with its new time; the list keeps the newest kMaxRows. Whether a failure is
// listed is one hash look-up, however long the list. The signals are labelled from the system
// database in the style `app` holds, when they are painted.
class tcErrorModel : public QAbstractTableModel
{
public:
    static constexpr int kMaxRows = 1000;
    enum teColumn {
        kClearColumn,
        kTimeColumn,
        kDstColumn,
        kSrcColumn,
        kErrorColumn,
        kColumns
    };
    enum teRole {
        kRoleDst = 256,
        kRoleSrc = 257,
        kRoleText = 258
    };

    tcErrorModel(const tcAppGlobalBase& app, tcDbController& db, QObject* parent = nullptr);
    ~tcErrorModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

    void Add(const tcErrorRecord& record);
    const tcErrorRecord& Record(int row) const { return *m_rows.at(row); }

private:
    using tcKey = QPair<quint64, QString>;
    static tcKey KeyOf(const tcErrorRecord& record)
    {
        return {quint64(record.dst) << 32 | record.src, record.text};
    }

    const tcAppGlobalBase& m_app;
    tcDbController& m_db;
    QList<tcErrorRecord*> m_rows; // owned
    QHash<tcKey, tcErrorRecord*> m_listed;
};

// Draws the "Clear" button over column 0 and reports a release on it.
class tcErrorClearDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit tcErrorClearDelegate(QTableView* view) : m_view(view) {}
    ~tcErrorClearDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

signals:
    void sig_clear_btn(const QModelIndex& index);

private:
    QTableView* m_view;
};

// The list of failed requests with a Clear button per row. Clearing asks the window to take the
// failure mark off the crosspoint (sig_show_dst_status with failed false); a double click shows
// the failure there again.
class tcErrorWidget : public QWidget
{
    Q_OBJECT

public:
    tcErrorWidget(const tcAppGlobalBase& app, tcDbController& db, QWidget* parent = nullptr);
    ~tcErrorWidget() override;

    void add_error(const tcErrorRecord& record);
    void clear_all();
    tcErrorModel& model() { return *m_model; }
    QTableView* view() const { return m_view; }

signals:
    void sig_no_errors();
    void sig_show_dst_status(quint32 dst, quint32 src, const QString& text, bool failed);

public slots:
    void slot_doubleClicked(const QModelIndex& index);
    void slot_clear_btn(const QModelIndex& index);

private:
    void ClearRow(int row);

    tcErrorModel* m_model;
    QTableView* m_view;
    std::unique_ptr<tcErrorClearDelegate> m_delegate;
};

// The lower part of the main window's central area: the pages above, the failed requests below.
// The handle always shows the latest failure or that there is none; the arrow buttons open and
// close the list. GUI thread only.
class tcErrorSplitter : public QSplitter
{
    Q_OBJECT

public:
    static constexpr int kHandle = 20;

    tcErrorSplitter(QWidget* upper, const tcAppGlobalBase& app, tcDbController& db,
                    QWidget* parent = nullptr);
    ~tcErrorSplitter() override;

    void AddError(uint32_t dst, uint32_t failedSrc, const QString& text);
    tcErrorWidget& errors() { return *m_errors; }
    QLabel* status_label() const { return m_status; }
    QToolButton* up_button() const { return m_up; }
    QToolButton* down_button() const { return m_down; }
    QPushButton* clear_all_button() const { return m_clearAll; }

public slots:
    void slot_clear_all();
    void slot_splitter_up();
    void slot_splitter_down();
    void slot_splitterMoved(int pos, int index);
    void slot_no_errors();

private:
    tcErrorWidget* m_errors;
    QList<int> m_savedSizes;
    QToolButton* m_up = nullptr;
    QToolButton* m_down = nullptr;
    QPushButton* m_clearAll = nullptr;
    QLabel* m_status = nullptr;
};
