#pragma once

#include <QStringList>

class tcDbController;

// The lines the log page starts with at each start of the program: its version and Qt's, the
// start time and the two databases in use (the views database marked when it is not open).
QStringList LogBannerLines(tcDbController& db);
