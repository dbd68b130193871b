/*
 * Builds the salvo box in code and switches its controls as a group. The constructor gives each
 * control an object name and collects it in m_controls; tcXpSalvoEditor finds the controls by
 * those names. CheckRouteMaster walks the list, shows or hides the message and then fits the box
 * to what is visible.
 */
#include "gui/crosspoint/tcXpSalvoBox.h"

#include "gui/comm/SystemChecks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

tcXpSalvoBox::tcXpSalvoBox(QWidget* parent)
    : QGroupBox(QStringLiteral("Salvos"), parent), m_message(new QLabel)
{
    setObjectName(QStringLiteral("groupBox_salvo"));
    auto* layout = new QGridLayout(this);
    layout->setSpacing(6);
    layout->setContentsMargins(11, 11, 11, 11);
    m_message->setWordWrap(true);
    layout->addWidget(m_message, 0, 0, 1, -1);
    auto* row = new QHBoxLayout;
    // The row joins the installed layout before it is filled, so each widget added to it becomes a
    // child of the box, which findChild and the deletion with the box depend on.
    layout->addLayout(row, 1, 0);
    auto* salvos = new QComboBox;
    salvos->setObjectName(QStringLiteral("comboBox_Salvos"));
    salvos->setEditable(false);
    // Room for the longest item, "Salvo256 (empty)", whatever the route master reports later.
    salvos->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    salvos->setMinimumContentsLength(16);
    row->addWidget(salvos);
    m_controls.append(salvos);
    const auto button = [&](const char* name, const char* text) {
        auto* tool = new QToolButton;
        tool->setObjectName(QLatin1String(name));
        tool->setText(QLatin1String(text));
        row->addWidget(tool);
        m_controls.append(tool);
    };
    button("FireButton", "Fire");
    row->addStretch();
    button("NewButton", "New");
    button("RenameButton", "Rename");
    button("RemoveButton", "Remove");
    auto* line = new QFrame;
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    row->addWidget(line);
    auto* editable = new QCheckBox(QStringLiteral("Editable"));
    editable->setObjectName(QStringLiteral("checkBox_editable"));
    row->addWidget(editable);
    m_controls.append(editable);
    resize(sizeHint());
}

void tcXpSalvoBox::CheckRouteMaster(const tcHubReader& units, int maxWidth)
{
    QString message;
    const bool present = CheckRouteMasterInfo(units, message);
    m_message->setStyleSheet(QStringLiteral("QLabel { color : red; }"));
    m_message->setText(message);
    // The separator line is not in the list and keeps its state.
    for (QWidget* control : m_controls)
        control->setEnabled(present);
    m_message->setVisible(!present);
    // The message may be long: it wraps within the dialog's width rather than being cut.
    const int boxWidth = qMax(qMin(sizeHint().width(), maxWidth), 0);
    // Without the message nothing wraps, and the layout has no height for a width to give.
    QLayout* boxLayout = layout();
    // Applies the message's new visibility now rather than in the next event loop pass, so the
    // height asked for below is current. A hint of 500 with maxWidth 400 gives width 400; a
    // negative maxWidth gives 0.
    boxLayout->activate();
    resize(boxWidth, boxLayout->hasHeightForWidth() ? boxLayout->totalHeightForWidth(boxWidth)
                                                    : sizeHint().height());
}
