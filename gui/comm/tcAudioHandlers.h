#pragma once

#include <QString>

#include <cstdint>

class tcSquare;
class tcSquareManager;

// The receive handlers of the units' audio controls: circuit gain ranges and levels, signal gain
// levels and balances, silence detection, phantom power and the two utility mixers. Controls are
// mirrored in the unit's proxy, silence settings in the system database; the pages hear of each
// change through the hub's signals while the page that shows the control is up. Directions are 1
// for inputs and 0 for outputs. GUI thread; the payload belongs to the hub.
class tcAudioHandlers
{
public:
    // Installs the handlers of the fifteen message ids in the hub's dispatch table.
    explicit tcAudioHandlers(tcSquareManager& hub);

    void process_GainInfo(int trellId, const uint8_t* payload, int length, int direction);
    void process_GainLevel(int trellId, const uint8_t* payload, int length, int direction);
    void process_GainLevel2(int trellId, const uint8_t* payload, int length, int direction);
    void process_SilenceConfig(int trellId, const uint8_t* payload, int length);
    void process_SilenceManual(int trellId, const uint8_t* payload, int length);
    void process_PhantomPower(int trellId, const uint8_t* payload, int length);
    void process_SetupVMix(int trellId, const uint8_t* payload, int length);
    void process_InputVMix(int trellId, const uint8_t* payload, int length);
    void process_InputVMixBus(int trellId, const uint8_t* payload, int length);
    void process_InputVMixDuck(int trellId, const uint8_t* payload, int length);
    void process_OutputVMix(int trellId, const uint8_t* payload, int length);
    void process_VMixLioConfig(int trellId, const uint8_t* payload, int length);

private:
    // The gain messages name the unit they could not place in the debug output.
    tcSquare* GainSquare(const char* handler, int trellId) const;
    bool GainPageShown() const;
    bool MixerPageShown() const;
    void Log(int trellId, const QString& text);

    tcSquareManager& m_hub;
};
