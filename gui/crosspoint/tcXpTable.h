#pragma once

#include "gui/crosspoint/XpMarkImages.h"
#include "gui/widgets/tcXpColorScheme.h"

#include <QImage>
#include <QTableWidget>

#include <array>
#include <vector>

class tcCrossPointCell;
class tcDbController;
class tcMeterMgr;
class tcPrefManager;
class tcXpGridHost;
struct tcPageContext;

// The routing matrix of a crosspoint dialog: sources are the columns, destinations the rows, and
// each row has one mark object (tcCrossPointCell) for its routed source. The grid draws itself
// over an empty table: lines through the cell centres (thick for a locked destination or a source
// input in error), the marks tinted by their level states, the hovered row and column, red
// circles around failed requests, a background picture and in salvo editing a caption. Mouse
// presses become the click and context-menu signals the dialog turns into requests.
//
// The grid owns its cells: it deletes them when it shrinks, when asked and when it is destroyed,
// so no cell stays registered at the meter manager. Only the visible rows and columns are drawn.
// GUI thread only.
class tcXpTable : public QTableWidget
{
    Q_OBJECT

public:
    static constexpr int kModeMain = 0;
    static constexpr int kModeFloating = 1;
    static constexpr int kModeSalvo = 2;
    // The origin of a context-menu request from a grid cell.
    static constexpr int kGridOrigin = 2;

    explicit tcXpTable(QWidget* parent = nullptr);
    ~tcXpTable() override;

    // Once: the dialog, its mode and the context (all it names outlives the grid); applies the
    // preferences.
    void Init(tcXpGridHost* host, int mode, const tcPageContext& context);
    // One cell per row: new rows get a cell without mark, removed rows lose theirs.
    void ResizeCells(int rows);
    void DeleteCells();
    // Null for -1 or a row without cell.
    tcCrossPointCell* CellAt(int row) const;
    int CellCount() const { return int(m_cells.size()); }
    // The whole cells that fit the viewport, as the dialog's layout counts them.
    void SetVisibleCounts(int rows, int columns);
    int FirstVisibleRow() const { return m_firstRow; }
    int FirstVisibleColumn() const { return m_firstColumn; }
    int HoveredRow() const { return m_hoverRow; }
    int HoveredColumn() const { return m_hoverColumn; }
    bool HoveredAssoc() const { return m_hoverAssoc; }

    // The tinted picture of a kind at a level state; null for no mark or a picture that did not
    // load.
    const QImage& Image(int level, int kind) const;
    const tcXpColorScheme& Scheme() const { return m_scheme; }
    int Mode() const { return m_mode; }
    tcXpGridHost* Host() const { return m_host; }
    // Null before Init or without them.
    tcDbController* Db() const { return m_db; }
    tcMeterMgr* Meters() const { return m_meters; }
    const tcPrefManager* Prefs() const;
    // The preference scheme of the grid, whose level colours every mode uses for split marks.
    tcXpColorScheme GridScheme() const;
    // The tint of a connected mark at a level state.
    static QColor LevelColour(const tcXpColorScheme& scheme, int level);
    // The preference scheme of a mode: salvo editing has its own.
    tcXpColorScheme ModeScheme(int mode) const;

public slots:
    void slot_scrollbar_changed();
    void slot_cell_dirty(int row);
    void slot_prefs_changed();

signals:
    void sig_xp_clicked(int row, int column);
    void sig_show_context_menu(const QPoint& globalPos, int origin, void* item, int row,
                               int column);
    void sig_hilite_cell(int row, int column);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void BuildImages();
    void ScaleBackground();
    QColor HoverColour() const;
    void PaintLines(QPainter& painter);

    int m_mode = kModeMain;
    tcXpGridHost* m_host = nullptr;
    tcDbController* m_db = nullptr;
    const tcPrefManager* m_prefs = nullptr;
    tcMeterMgr* m_meters = nullptr;
    QImage m_background;
    QImage m_scaledBackground;
    int m_hoverColumn = -1;
    int m_hoverRow = -1;
    bool m_hoverAssoc = false;
    std::vector<tcCrossPointCell*> m_cells; // owned
    int m_firstRow = 0;
    int m_firstColumn = 0;
    int m_visibleRows = 0;
    int m_visibleColumns = 0;
    std::array<std::array<QImage, kXpKindCount>, kXpLevelCount> m_images;
    tcXpColorScheme m_scheme;
};
