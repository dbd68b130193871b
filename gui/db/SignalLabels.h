#pragma once

#include <QString>

#include <cstdint>

class tcAppGlobalBase;
class tcDbController;
struct tcSigDbRec;

// A mono signal whose unit sums its pair to one channel ("MonoSum"), as the capability look-up
// the application installed answers; false for any other width or without a look-up.
[[nodiscard]] bool IsSummedMono(const tcSigDbRec& item);

// The signal's label in the style `app` holds (name, location, id, width; dotted ids or not).
QString SigLabel(const tcAppGlobalBase& app, const tcSigDbRec& item);

// The label of the signal's row in the system database, as SigLabel gives it; "No Source", "No
// Destination" or the id text when the database has no row for it. GUI thread only, as the
// database is.
QString SigLabelById(const tcAppGlobalBase& app, tcDbController& db, bool source, uint32_t id);
