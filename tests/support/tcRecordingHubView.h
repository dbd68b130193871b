#pragma once

#include "gui/comm/tcHubView.h"

#include <QMap>
#include <QStringList>

// The main window as the hub sees it: the pages shown are set by the test, and every request is
// recorded as a line ("refresh system", "refresh square", "remove <id>").
class tcRecordingHubView : public tcHubView
{
public:
    int current_system_tab() const override { return m_systemTab; }
    int current_square_id() const override { return m_squareId; }
    void refresh_system_tab() override { m_lines << "refresh system"; }
    void refresh_square_tab() override { m_lines << "refresh square"; }
    void RemoveSquareFromSystemTable(int trellId) override
    {
        m_lines << QStringLiteral("remove %1").arg(trellId);
    }
    QString trell_model_name(uint32_t unitType) const override
    {
        return m_modelNames.value(unitType, QStringLiteral("Unknown"));
    }

    int m_systemTab = 0;
    int m_squareId = -1;
    QStringList m_lines;
    // The unit type names the test gives; any other type is "Unknown".
    QMap<uint32_t, QString> m_modelNames;
};
