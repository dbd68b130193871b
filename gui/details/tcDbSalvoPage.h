#pragma once

#include "common/core/tcString.h"

#include <QString>

#include <cstdint>

class tcAppGlobalBase;
class tcSalvoTable;
class tcDbController;

// One row of a two-column HTML table, a header row when `header` is set. The texts go in as they
// are: callers escape what came from outside.
[[nodiscard]] tcString HtmlTableRow(const char* first, const char* second, bool header);

// The details dock's description of one salvo of the system's salvo table: its name, its
// number as operators count (from 1) and a table of its connections, each signal labelled in the
// style of the preferences. Names from units are escaped. GUI thread only.
class tcDbSalvoPage
{
public:
    tcDbSalvoPage(tcDbController& db, tcAppGlobalBase& app, const tcSalvoTable& salvos);

    // `number` counts from 0. Empty when the table has no salvo with that number.
    [[nodiscard]] tcString GetSalvoDetailHtml(int number);

private:
    // The signal's label, or its id text when the database has no row for it.
    [[nodiscard]] QString Label(uint32_t direction, uint32_t id);

    tcDbController& m_db;
    tcAppGlobalBase& m_app;
    const tcSalvoTable& m_salvos;
};
