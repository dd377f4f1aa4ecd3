#include "playback/output_devices.h"

#include "platform/midi_out.h"
#include "playback/player_output.h"

COutputDeviceList ListOutputDevices(CPlayerOutput& output)
{
    COutputDeviceList list;
    list.midiDeviceCount = output.GetNumDevs();
    for (std::uint32_t id = 0; id < list.midiDeviceCount; ++id) {
        std::string name;
        std::uint32_t support = 0;
        // A device that cannot describe itself keeps its place, so that entries stay device ids.
        if (output.GetDevCaps(id, name, support) == 0 && (support & MIDICAPS_VOLUME) != 0) {
            list.initialSelection = static_cast<int>(id);
        }
        list.entries.push_back(name);
    }
    list.entries.push_back(PC_SPEAKER_ENTRY);
    return list;
}
