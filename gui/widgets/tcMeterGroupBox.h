#pragma once

#include <QColor>
#include <QGroupBox>
#include <QString>

class tcPrefManager;
struct tcPageContext;

// The titled frame around one meter strip, its title and border in the colour the operator chose
// for the signal's unit. Hidden while it shows no signal.
class tcMeterGroupBox : public QGroupBox
{
    Q_OBJECT

public:
    static constexpr int kNoSignal = 0xFFFF;

    // The unit colours come from the context's preferences.
    explicit tcMeterGroupBox(const tcPageContext& context, QWidget* parent = nullptr);
    ~tcMeterGroupBox() override;

    // Direction 1 a source, 0 a destination; eight channels make the wide strip's frame. The
    // colour comes from the preferences, black without one for the unit.
    void SetSignal(int signalId, int direction, const QString& name, int channelCount);

    int signal_id() const { return m_signalId; }
    int direction() const { return m_direction; }
    int channel_count() const { return m_channelCount; }

private:
    // Black for a unit the operator gave no colour, and for every unit when null.
    QColor UnitColor(int unitId) const;

    const tcPrefManager* m_prefs;
    int m_direction = 1;
    int m_signalId = kNoSignal;
    int m_channelCount = 2;
};
