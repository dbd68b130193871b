/*
 * Turns signal records into display labels. SigLabelById reads the record from the database and
 * passes it to SigLabel, which adds the summed-mono answer; without a record the text comes from
 * the id alone.
 */
#include "gui/db/SignalLabels.h"

#include "common/core/tcSigCap.h"
#include "gui/appbase/tcAppGlobalBase.h"
#include "gui/appbase/tcSigDbRec.h"
#include "gui/db/tcDbColumn.h"
#include "gui/db/tcDbController.h"

bool IsSummedMono(const tcSigDbRec& item)
{
    // The width is tested first, so the capability look-up runs only for mono signals.
    return item.width == 1 &&
           tcSigCapGui(item.direction == kDbDirSource, item.id, 1).HasFlag19Feature();
}

QString SigLabel(const tcAppGlobalBase& app, const tcSigDbRec& item)
{
    return app.sig_label(item, IsSummedMono(item));
}

QString SigLabelById(const tcAppGlobalBase& app, tcDbController& db, bool source, uint32_t id)
{
    tcSigDbRec item;
    return db.GetDBSignalItem(source ? 1 : 0, id, item) ? SigLabel(app, item)
                                                        : app.endpoint_id_text(source, id);
}
