#pragma once

#include "gui/crosspoint/tcXPDlg.h"
#include "gui/crosspoint/tcXpTable.h"
#include "gui/mainwindow/tcErrorSplitter.h"
#include "tests/support/DbTestFixture.h"
#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcTestPageContext.h"
#include "tests/support/tcXpDialogListener.h"

#include <QtTest>

#include <memory>

// What the window's route handling is tested over: a Crosspoint page with one source and one
// destination, the error panel, and the system database telling the page of its changes; no unit
// and no meters.
struct tcOneSignalCrosspoint
{
    // From init(), after the database's Reset().
    [[nodiscard]] bool Start(tcDbFixture& db, uint32_t src, uint32_t dst)
    {
        context = std::make_unique<tcPageContext>(TestPageContext(units, db.m_app));
        context->meters = nullptr;
        dialog = std::make_unique<tcXPDlg>(tcXpTable::kModeMain, *context);
        errors = std::make_unique<tcErrorSplitter>(new QWidget, db.m_app, DbTest::Db());
        DbTest::Db().SetListener(&listener);
        return DbTest::Db().UpdateSignalList(DbTest::SrcChunk({DbTest::Source(src)}, true, true)) &&
               DbTest::Db().UpdateDstSignalList(
                   DbTest::DstChunk({DbTest::Destination(dst)}, true, true)) &&
               QTest::qWaitFor([this] { return !dialog->RefreshPending(); });
    }
    // From cleanup().
    void Stop(tcDbFixture& db)
    {
        DbTest::Db().SetListener(&db.m_listener);
        errors.reset();
        dialog.reset();
    }

    tcFakeHubReader units;
    std::unique_ptr<tcPageContext> context;
    std::unique_ptr<tcXPDlg> dialog;
    std::unique_ptr<tcErrorSplitter> errors;
    tcXpDialogListener listener{[this](tcDbListener::teXpDialog which) -> tcDbXpDialog* {
        return which == tcDbListener::teXpDialog::kCrossPoint ? dialog.get() : nullptr;
    }};
};
