#pragma once

#include "common/core/DeviceMessages.h"

#include <QSqlDatabase>
#include <QString>

#include <cstdint>
#include <vector>

// Which sources each destination of a unit may be routed from (the Visibility table), and which
// signals are offered as AES67 signals (SigAes67VisSrc and SigAes67VisDst). Direction 1 selects
// the source table of AES67 visibility, any other value the destination table.
class tcDbVisibility
{
public:
    explicit tcDbVisibility(const QSqlDatabase& db);

    // Replaces every row of the record's destination in one transaction: its visible sources with
    // Yes 1 and its not-visible ones with Yes 0, an empty list as one row of source 0. When the new
    // rows cannot be written the old ones stay, and the result is false.
    [[nodiscard]] bool UpdateVisibility(const tcIddK7Gui::tcVisibility& record);
    // Replaces `srcIds` with the sources of the destination's rows of that Yes value, in table
    // order; true when there was at least one.
    [[nodiscard]] bool GetVisibleSrcIds(uint32_t dstId, uint32_t yes,
                                        std::vector<uint32_t>& srcIds);

    // Sets whether one signal is AES67 visible, adding its row when it has none.
    [[nodiscard]] bool UpdateAes67Visible(uint32_t direction, uint32_t id, bool visible);
    // Deletes the AES67 visibility rows of one unit; the clearing reports its own failures.
    bool ClearAes67Visible(uint32_t direction, uint32_t unit);
    // False also when the signal has no row.
    [[nodiscard]] bool IsAes67Visible(uint32_t direction, uint32_t id);
    // The signals marked visible, in table order.
    [[nodiscard]] std::vector<uint32_t> GetAes67VisibleIds(uint32_t direction);

private:
    static QString Aes67Table(uint32_t direction);

    QSqlDatabase m_db;
};
