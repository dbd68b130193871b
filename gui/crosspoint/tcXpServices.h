#pragma once

class tcAppGlobalBase;
class tcDbController;
class tcMeterMgr;

// What the crosspoint's tables and grid take from the application, handed to them once by their
// dialog: the system database, the application (labels, preferences, the salvo table the salvo
// frame edits) and the meter manager (null: no level colouring and no AES-error marks). All outlive
// the tables.
struct tcXpServices
{
    tcDbController& db;
    tcAppGlobalBase& app;
    tcMeterMgr* meters;
};
