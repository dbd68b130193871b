/*
 * Builds two fragments of pane HTML from system-wide data: the signal counts of one direction,
 * taken from the database, and the description of one AES67 device, taken from its host unit's
 * state. The first needs no hub and is static, so another page can insert it without an instance.
 * The second finds the host through the hub and then the device in the host's own table.
 */
#include "gui/details/tcHubReport.h"

#include "common/core/TextHelpers.h"
#include "gui/appbase/HtmlText.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/db/tcDbController.h"

#include <limits>

namespace {

struct tcSummaryLine
{
    // Passed to FormatStd with count as the sole argument, so it must hold exactly one %d.
    const char* format;
    int count;
};

} // namespace

tcString tcHubReport::GetSignalSummaryHtml(tcDbController& db, const char* label, uint8_t direction,
                                           int aes67Count)
{
    uint32_t aliasBases = 0;
    uint32_t aliases = 0;
    db.CountAliases(direction, aliasBases, aliases);
    const bool sources = direction == kDbDirSource;
    // The table fixes the order of the lines. Silence detection is counted for destinations only
    // and AES errors for sources only; the other side gets 0, which the loop below leaves out.
    const tcSummaryLine lines[] = {
        {"Surround 5.1: %d\n", db.GetTotalNumSignalsWidth(direction, 8)},
        {"Stereo: %d\n", db.GetTotalNumSignalsWidth(direction, 2)},
        {"Mono: %d\n", db.GetTotalNumSignalsWidth(direction, 1)},
        {"Lio Only: %d\n", db.GetTotalNumSignalsWidth(direction, 0)},
        {"AES67: %d\n", aes67Count},
        {"Alias Bases: %d\n", static_cast<int>(aliasBases)},
        {"Aliases: %d\n", static_cast<int>(aliases)},
        {"Silence Detect: %d\n", sources ? 0 : db.GetTotalNumSignalsSilence()},
        {"AES Error Detect: %d\n", sources ? db.GetTotalNumSignalsAesErrorDetect() : 0},
    };

    tcString html("<p id=\"detail\">\n");
    html.Append(FormatStd("%s: %d\n", label, db.GetTotalNumSignals(direction)));
    bool opened = false;
    for (const tcSummaryLine& line : lines) {
        // The inner paragraph opens with the first non-zero count: Stereo 4 and Mono 2 alone share
        // one paragraph with a single break between them, and a direction of zeros gets no inner
        // paragraph.
        if (line.count == 0)
            continue;
        html.Append(opened ? "<br>" : "<p id=\"detail2\">\n");
        opened = true;
        html.Append(FormatStd(line.format, line.count));
    }
    if (opened)
        html.Append("</p>\n");
    html.Append("</p>\n");
    return html;
}

tcString tcHubReport::GetAES67DeviceInfoHtml(int hostTrellId, int deviceId) const
{
    tcString html("<p id=\"head1\">AES67 Device:</p>\n<p id=\"detail\">\n");
    const tcSquare* host = m_hub.GetSquare(hostTrellId);
    if (host != nullptr) {
        // Device numbers are bytes: a larger id must not wrap onto another device.
        tcIddK7Gui::tcAES67Info device;
        const auto& devices = host->State().aes67Devices;
        // Device id 300 would become 44 in the cast, and the page would show that other device.
        if (deviceId >= 0 && deviceId <= std::numeric_limits<uint8_t>::max()) {
            const auto found = devices.find(static_cast<uint8_t>(deviceId));
            if (found != devices.end())
                device = found->second;
        }
        html.Append("Name: ").Append(XmlEscape(device.name.c_str()));
        html.Append("<br>IP Address: ").Append(Ipv4ToStr(device.ipAddress));
        html.Append("<br>Host Trell: ").Append(HtmlEscaped(host->GetName()));
        html.Append(FormatStd("<br>Device Id: %d", device.deviceNumber));
    }
    html.Append("</p>\n");
    return html;
}
