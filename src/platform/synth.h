#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

struct _fluid_hashtable_t;
struct _fluid_synth_t;
struct _fluid_audio_driver_t;
struct CFluidApi;

inline constexpr const char* DEFAULT_SOUNDFONT_PATH = "/usr/share/sounds/sf2/TimGM6mb.sf2";
inline constexpr int SYNTH_SAMPLE_RATE = 44100;

// A MIDI short message at a time from the start of a rendering.
struct CTimedShortMsg {
    std::uint32_t timeMs = 0;
    std::uint32_t message = 0;  // status in the low byte, then the first and second data bytes
};

// Adds a sound of its own to a block of the live output (left and right, frames samples each).
// Called on the audio thread: it must not block or allocate.
using AudioMixFn = void (*)(void* user, float* left, float* right, int frames);

// The General MIDI software synthesizer, and the program's audio output.
//
// Live, the synthesizer renders into one audio output whose mixing callback also adds the sounds
// of the attached mixers (the tone generator), so everything the program plays shares one path to
// the sound card. Offline, timed messages are rendered faster than real time into a WAV file.
class CSynth {
public:
    CSynth();
    ~CSynth();
    CSynth(const CSynth&) = delete;
    CSynth& operator=(const CSynth&) = delete;

    // The live synthesizer of the process.
    static CSynth& Shared();

    // Creates the engine (no sound font yet) unless it exists.
    bool Create(std::string& error);
    // Loads the sound font unless it is the one loaded already; another font replaces it.
    bool LoadSoundFont(const std::string& path, std::string& error);
    bool HasSoundFont() const;

    // Plays one short message. False for a message that is not a channel message; a well-formed
    // message is delivered even when it makes no sound (a note off for a note not playing).
    bool ShortMsg(std::uint32_t message);
    // Silences every voice at once, without release.
    void AllSoundsOff();

    // The live audio output, counted: the first acquire opens the sound card (trying the usual
    // drivers in turn), the last release closes it. False with the drivers' own reason when no
    // output can be opened.
    bool AcquireAudio(std::string& error);
    void ReleaseAudio();
    bool IsAudioOpen() const;
    // At most MAX_MIXERS at a time. After RemoveMixer returns, the function is not called again.
    bool AddMixer(AudioMixFn mix, void* user);
    void RemoveMixer(AudioMixFn mix, void* user);

    // Renders the next frames into the two buffers (no audio output involved).
    void Render(float* left, float* right, int frames);

    // Renders the messages (in time order; equal times in the order given) and tailMs after the
    // last of them into a 16-bit stereo WAV file at 44100 Hz. The same input gives the same bytes.
    static bool RenderToWav(const std::string& soundFontPath, const std::vector<CTimedShortMsg>& messages,
                            std::uint32_t tailMs, const std::string& path, std::string& error);

    static constexpr int MAX_MIXERS = 4;

private:
    struct CMixer {
        AudioMixFn mix = nullptr;
        void* user = nullptr;
    };

    static int AudioCallback(void* data, int frames, int fxCount, float* fx[], int outCount, float* out[]);
    bool CreateLocked(std::string& error);
    bool OpenAudioLocked(std::string& error);

    mutable std::mutex m_mutex;          // engine, font and output: user-interface calls
    const CFluidApi* m_fluid = nullptr;  // opened with the engine
    _fluid_hashtable_t* m_settings = nullptr;
    _fluid_synth_t* m_synth = nullptr;
    _fluid_audio_driver_t* m_driver = nullptr;
    int m_fontId = -1;
    std::string m_fontPath;
    int m_audioUsers = 0;

    std::mutex m_mixerMutex;  // the audio thread only tries it, never waits on it
    CMixer m_mixers[MAX_MIXERS];
};
