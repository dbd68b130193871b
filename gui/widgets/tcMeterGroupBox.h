#pragma once

#include <QGroupBox>
#include <QString>

// The titled frame around one meter strip, its title and border in the colour the operator chose
// for the signal's unit. Hidden while it shows no signal.
class tcMeterGroupBox : public QGroupBox
{
    Q_OBJECT

public:
    static constexpr int kNoSignal = 0xFFFF;

    explicit tcMeterGroupBox(QWidget* parent = nullptr);
    ~tcMeterGroupBox() override;

    // Direction 1 a source, 0 a destination; eight channels make the wide strip's frame. The
    // colour comes from the application's preferences, black without one for the unit.
    void SetSignal(int signalId, int direction, const QString& name, int channelCount);

    int signal_id() const { return m_signalId; }
    int direction() const { return m_direction; }
    int channel_count() const { return m_channelCount; }

private:
    int m_direction = 1;
    int m_signalId = kNoSignal;
    int m_channelCount = 2;
};
