#include "gui/settings/tcSysDateTimeSection.h"

#include "common/core/TextHelpers.h"
#include "gui/comm/tcHubReader.h"
#include "gui/comm/tcSquare.h"
#include "gui/comm/tcSystemState.h"
#include "gui/widgets/tcPrefManager.h"

#include "ui_tcSysDateTimeSection.h"

#include <QDir>
#include <QFile>
#include <QTimer>

namespace {

const QString kTimeZoneFile = QStringLiteral("timezones.txt");
// What the route master keeps for "no time zone"; the list's empty item stands for it.
const QString kNoTimeZone = QStringLiteral("N/A");
// The record carries the year as an offset from 2000 in one byte.
constexpr int kFirstYear = 2000;
constexpr int kLastYear = kFirstYear + 255;
// What a server text that is no address goes out as.
constexpr uint32_t kNoServer = 0xFFFFFFFF;

} // namespace

tcSysDateTimeSection::tcSysDateTimeSection(const tcPageContext& context, QWidget* parent,
                                           int followIntervalMs)
    : tcSysSettingsSection(context, parent), m_ui(std::make_unique<Ui::tcSysDateTimeSectionClass>())
{
    m_ui->setupUi(this);
    SetApplyCancel(m_ui->pushButton_ApplyDate, m_ui->pushButton_CancelDate);
    // Years the record's year byte can carry; the editor would otherwise take any year from 1752
    // and the byte would wrap.
    m_ui->dateTimeEdit->setDateTimeRange(QDateTime(QDate(kFirstYear, 1, 1), QTime(0, 0)),
                                         QDateTime(QDate(kLastYear, 12, 31), QTime(23, 59, 59)));
    LoadTimeZones();

    using Section = tcSysDateTimeSection;
    connect(m_ui->radioManual, &QRadioButton::toggled, this, &Section::onRadioDate_clicked);
    connect(m_ui->radioNTP, &QRadioButton::toggled, this, &Section::onRadioDate_clicked);
    connect(m_ui->editNTPServer, &QLineEdit::textChanged, this, &Section::onEditDate_textChanged);
    connect(m_ui->spinBoxTzOffset, qOverload<int>(&QSpinBox::valueChanged), this,
            &Section::slot_tz_valueChanged);
    // By index: two empty lines are two items of the same text.
    connect(m_ui->comboBox_timeZone, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this] { onEditDate_textChanged(m_ui->comboBox_timeZone->currentText()); });
    connect(m_ui->dateTimeEdit, &QDateTimeEdit::dateTimeChanged, this, &Section::onDateTimeChanged);
    connect(m_ui->checkPCTime, &QCheckBox::stateChanged, this,
            &Section::onCheckPCTime_stateChanged);
    connect(m_ui->pushButton_ApplyDate, &QPushButton::clicked, this, &Section::onButtonApplyDate);
    connect(m_ui->pushButton_CancelDate, &QPushButton::clicked, this, &Section::onButtonCancelDate);

    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &Section::slot_timer);
    m_timer->start(followIntervalMs);
}

tcSysDateTimeSection::~tcSysDateTimeSection() = default;

void tcSysDateTimeSection::LoadTimeZones()
{
    const QString folder = m_context.stylesFolder;
    if (folder.isEmpty())
        return;
    QFile file(QDir(folder).filePath(kTimeZoneFile));
    if (!file.open(QIODevice::ReadOnly))
        return;
    // Every line as it stands, empty ones too: the empty item after a final line feed is how the
    // operator chooses no time zone. A line end written as CR LF still ends the name.
    for (QString line : QString::fromUtf8(file.readAll()).split('\n', Qt::KeepEmptyParts)) {
        if (line.endsWith('\r'))
            line.chop(1);
        m_ui->comboBox_timeZone->addItem(line);
    }
}

void tcSysDateTimeSection::Fill()
{
    const tcIddK7Gui::tcTimeStamp& stamp = m_context.units.SystemState().timeStamp;
    const bool hours24 = m_context.prefs != nullptr && m_context.prefs->m_24HourTime;
    m_ui->dateTimeEdit->setDisplayFormat(hours24 ? QStringLiteral("MMM d, yyyy hh:mm:ss")
                                                 : QStringLiteral("MMM d, yyyy hh:mm:ss ap"));
    // A date or time the route master holds that is no real one (month 0 before it was ever set,
    // hour 24) leaves the editor as it was. Each is checked on its own: a real date with no real
    // time would otherwise show as that date's midnight.
    const QDate date(kFirstYear + stamp.element124, stamp.element125, stamp.element126);
    const QTime time(stamp.element127, stamp.element128, stamp.element93);
    if (date.isValid() && time.isValid())
        m_ui->dateTimeEdit->setDateTime(QDateTime(date, time));
    m_ui->dateTimeEdit->setEnabled(!m_usePcTime);
    m_ui->editNTPServer->setText(
        QString::fromStdString(DottedIpv4ForMask(Ipv4ToStr(stamp.element102))));
    m_ui->spinBoxTzOffset->setValue(static_cast<int16_t>(stamp.element103));
    m_ui->checkPCTime->setChecked(m_usePcTime);
    SelectTimeZone(QString::fromStdString(stamp.element222));

    m_ntpMode = stamp.element101;
    if (m_ntpMode) {
        m_ui->radioNTP->setChecked(true);
        ShowTimeZoneWidgets();
    } else {
        m_ui->radioManual->setChecked(true);
    }
    MarkFilled();
}

void tcSysDateTimeSection::SelectTimeZone(const QString& name)
{
    const int index = m_ui->comboBox_timeZone->findText(name == kNoTimeZone ? QString() : name);
    if (index >= 0)
        m_ui->comboBox_timeZone->setCurrentIndex(index);
}

void tcSysDateTimeSection::ShowTimeZoneWidgets()
{
    const tcSquare* master = m_context.units.GetSquare(m_context.units.RouteMasterId());
    if (master == nullptr)
        return;
    const bool byName = master->TrellInfo().HasFlag28();
    m_ui->labelTzOffset->setVisible(!byName);
    m_ui->spinBoxTzOffset->setVisible(!byName);
    m_ui->label_timeZone->setVisible(byName);
    m_ui->comboBox_timeZone->setVisible(byName);
}

void tcSysDateTimeSection::slot_square_update_time_stamp()
{
    m_usePcTime = false;
    Fill();
}

void tcSysDateTimeSection::onButtonCancelDate()
{
    m_usePcTime = false;
    Fill();
}

void tcSysDateTimeSection::onRadioDate_clicked(bool)
{
    m_ntpMode = m_ui->radioNTP->isChecked();
    // The zone pairs first: changed inside the hidden box, they would leave the section laid out
    // for both pairs once the box shows.
    if (m_ntpMode)
        ShowTimeZoneWidgets();
    m_ui->groupBox_Manual->setVisible(!m_ntpMode);
    m_ui->groupBox_NTP->setVisible(m_ntpMode);
    MarkEdited();
}

void tcSysDateTimeSection::onCheckPCTime_stateChanged(int state)
{
    m_usePcTime = state != Qt::Unchecked;
    m_ui->dateTimeEdit->setEnabled(!m_usePcTime);
    MarkEdited();
}

void tcSysDateTimeSection::onEditDate_textChanged(const QString&)
{
    MarkEdited();
}

void tcSysDateTimeSection::onDateTimeChanged(const QDateTime&)
{
    MarkEdited();
}

void tcSysDateTimeSection::slot_tz_valueChanged(int)
{
    MarkEdited();
}

void tcSysDateTimeSection::slot_timer()
{
    if (m_usePcTime && !m_ntpMode)
        m_ui->dateTimeEdit->setDateTime(QDateTime::currentDateTime());
}

void tcSysDateTimeSection::onButtonApplyDate()
{
    const QDateTime when = m_ui->dateTimeEdit->dateTime();
    tcIddK7Gui::tcTimeStamp record;
    record.element124 = static_cast<uint8_t>(when.date().year() - kFirstYear);
    record.element125 = static_cast<uint8_t>(when.date().month());
    record.element126 = static_cast<uint8_t>(when.date().day());
    record.element127 = static_cast<uint8_t>(when.time().hour());
    record.element128 = static_cast<uint8_t>(when.time().minute());
    record.element93 = static_cast<uint8_t>(when.time().second());
    record.element101 = !m_ui->radioManual->isChecked();
    QString server = m_ui->editNTPServer->text();
    server.remove(' ').remove('\t');
    record.element102 = kNoServer;
    static_cast<void>(TryParseDottedIpv4(server.toStdString(), record.element102));
    record.element103 = static_cast<uint16_t>(static_cast<int16_t>(m_ui->spinBoxTzOffset->value()));
    record.element222 = m_ui->comboBox_timeZone->currentText().toStdString();
    // Apply and Cancel stay available until the route master's answer fills the section again.
    emit sig_send_time_stamp(&record);
}
