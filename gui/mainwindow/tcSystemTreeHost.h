#pragma once

#include <QString>

class QTreeWidgetItem;

// What the system tree and the unit presence ask of the main window that owns them.
class tcSystemTreeHost
{
public:
    // The close sequence has begun: markers stay as they are and nothing is re-selected.
    virtual bool is_closing() const = 0;
    // Redraws the Details pane from its last item.
    virtual void redraw_details() = 0;
    // A line for the log page.
    virtual void write_log(int source, int trellId, const QString& text) = 0;
    // A unit has gone: the crosspoint headers and the system and Trell tabs are brought in step.
    virtual void refresh_after_removal() = 0;
    // An AES67 device is gone from the tree: the AES67 tab set lets go of it when it shows it.
    virtual void aes67_device_removed(int trellId, int deviceId) = 0;
    // A unit's link changed: its item gets the version mark its software earns, when the operator
    // checks the versions.
    virtual void check_trell_version(QTreeWidgetItem* item) = 0;
    // A unit became the system master: the salvo frame asks for it again.
    virtual void system_master_set() = 0;

protected:
    ~tcSystemTreeHost() = default;
};
