/*
 * Lets the operator choose which sources, columns and units the log shows. The constructor ticks
 * the boxes from the lists it is given, and the buttons for all or none change only the ticks. The
 * results are not stored: shown_whos, shown_cols and excluded_trids read the controls when called,
 * so the caller must ask while the dialog still exists, after it was accepted.
 */
#include "gui/monitoring/tcSysLogFilterDlg.h"

#include "gui/comm/tcHubReader.h"
#include "gui/widgets/tcAsker.h"
#include "gui/widgets/tcPrefManager.h"

#include "ui_tcSysLogFilterDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QListWidget>

namespace {

// The form gives each source box its code and each column box its number under these properties.
constexpr char kWho[] = "who";
// Both names must match the dynamic properties set in the form. A box without its property would
// read as 0 and act as a second box for value 0.
constexpr char kCol[] = "col";
// The message column has no box: it is always shown.
constexpr int kMessageColumn = 5;

// The group's check boxes in the order the form creates them.
QList<QCheckBox*> Boxes(const QGroupBox& group)
{
    // Only direct children are taken, so boxes nested deeper in the group would be neither ticked
    // nor read.
    return group.findChildren<QCheckBox*>(QString(), Qt::FindDirectChildrenOnly);
}

void TickListed(const QGroupBox& group, const char* property, const QList<int>& listed)
{
    for (QCheckBox* box : Boxes(group))
        box->setChecked(listed.contains(box->property(property).toInt()));
}

void TickAll(const QGroupBox& group)
{
    for (QCheckBox* box : Boxes(group))
        box->setChecked(true);
}

QList<int> TickedValues(const QGroupBox& group, const char* property)
{
    QList<int> values;
    for (const QCheckBox* box : Boxes(group)) {
        if (box->isChecked())
            values.append(box->property(property).toInt());
    }
    return values;
}

} // namespace

tcSysLogFilterDlg::tcSysLogFilterDlg(const tcPageContext& context, const QList<int>& shownWhos,
                                     const QList<int>& shownCols, const QList<int>& excludedTrids,
                                     QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::tcSysLogFilterDlgClass>())
{
    m_ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowIcon(QApplication::windowIcon());

    TickListed(*m_ui->groupBox_showWhos, kWho, shownWhos);
    TickListed(*m_ui->groupBox_showCols, kCol, shownCols);
    FillTrells(context, excludedTrids);

    using Dlg = tcSysLogFilterDlg;
    connect(m_ui->pushButton_showAllWhos, &QPushButton::clicked, this, &Dlg::slot_selectAllWhos);
    connect(m_ui->pushButton_showAllCols, &QPushButton::clicked, this, &Dlg::slot_selectAllCols);
    connect(m_ui->pushButton_showSelAllTrids, &QPushButton::clicked, this,
            &Dlg::slot_selectAllTrids);
    connect(m_ui->pushButton_showClrAllTrids, &QPushButton::clicked, this,
            &Dlg::slot_clearAllTrids);
    connect(m_ui->pushButton_cancel, &QPushButton::clicked, this, &Dlg::reject);
    connect(m_ui->pushButton_ok, &QPushButton::clicked, this, &Dlg::slot_accept);
}

// Defined here, where the generated form header makes the class complete, as unique_ptr needs the
// full type to delete it.
tcSysLogFilterDlg::~tcSysLogFilterDlg() = default;

void tcSysLogFilterDlg::FillTrells(const tcPageContext& context, const QList<int>& excludedTrids)
{
    for (const int id : context.units.SquareIds()) {
        auto* item = new QListWidgetItem(
            QStringLiteral("%1 - %2").arg(id).arg(context.units.GetSquareName(id)));
        // The id is kept as data beside the text, so excluded_trids need not parse it out of the
        // "id - name" label.
        item->setData(Qt::UserRole, id);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // The list shows the reverse of what is stored: a tick means shown, so an excluded unit
        // starts unticked and any unit not in the list starts ticked.
        item->setCheckState(excludedTrids.contains(id) ? Qt::Unchecked : Qt::Checked);
        // A unit without a colour keeps the list's own text colour: a brush of an invalid colour
        // would paint it black, unreadable on a dark style.
        const QColor colour =
            context.prefs != nullptr ? context.prefs->m_trellColors.value(id) : QColor();
        if (colour.isValid())
            item->setForeground(colour);
        m_ui->listWidget_showTrids->addItem(item);
    }
}

QList<int> tcSysLogFilterDlg::shown_whos() const
{
    return TickedValues(*m_ui->groupBox_showWhos, kWho);
}

QList<int> tcSysLogFilterDlg::shown_cols() const
{
    // The message column is put in front, so ticked boxes 0 and 2 give 5, 0, 2. The list is thus
    // never empty and not sorted; the log page only tests whether it contains a column.
    return QList<int>{kMessageColumn} + TickedValues(*m_ui->groupBox_showCols, kCol);
}

QList<int> tcSysLogFilterDlg::excluded_trids() const
{
    QList<int> excluded;
    const QListWidget& list = *m_ui->listWidget_showTrids;
    for (int row = 0; row < list.count(); ++row) {
        const QListWidgetItem& item = *list.item(row);
        // Only units listed when the dialog was opened can be returned, since the ids come from
        // the list's rows.
        if (item.checkState() != Qt::Checked)
            excluded.append(item.data(Qt::UserRole).toInt());
    }
    return excluded;
}

void tcSysLogFilterDlg::slot_selectAllWhos()
{
    TickAll(*m_ui->groupBox_showWhos);
}

void tcSysLogFilterDlg::slot_selectAllCols()
{
    TickAll(*m_ui->groupBox_showCols);
}

void tcSysLogFilterDlg::slot_selectAllTrids()
{
    TickAllTrells(true);
}

void tcSysLogFilterDlg::slot_clearAllTrids()
{
    TickAllTrells(false);
}

// Changes every row, selected or not; the new ticks count only once the caller reads them after
// OK.
void tcSysLogFilterDlg::TickAllTrells(bool ticked)
{
    QListWidget& list = *m_ui->listWidget_showTrids;
    for (int row = 0; row < list.count(); ++row)
        list.item(row)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

void tcSysLogFilterDlg::slot_accept()
{
    // Only the sources are checked, because the column list always holds the message column and
    // excluding every unit is allowed. On failure the dialog stays open with all ticks as they
    // were.
    if (!shown_whos().isEmpty()) {
        accept();
        return;
    }
    (void)Asker().Box(tcAsker::teBox::Critical, this, QStringLiteral("System Log Filter"),
                      QStringLiteral("There must be at least one message selected."));
}
