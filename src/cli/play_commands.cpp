/*
 * Lists the output devices, plays a score in real time and renders one to a WAV file. In real-time
 * play the player's reports arrive through a mailbox; draining it calls the listener, which prints
 * each report and passes it back to the player. The SIGINT handler shares a single flag with the
 * waiting loop. Both playing and rendering settle the kind of output before they build the
 * performance.
 */
#include "cli/play_commands.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/command_arguments.h"
#include "cli/commands.h"
#include "cli/opened_score.h"
#include "model/music_symbol.h"
#include "platform/midi_out.h"
#include "platform/synth.h"
#include "platform/tone_generator.h"
#include "playback/command_ids.h"
#include "playback/live_player_output.h"
#include "playback/mm_player_timer.h"
#include "playback/output_devices.h"
#include "playback/play_render.h"
#include "playback/player.h"
#include "playback/player_listener.h"
#include "playback/player_mailbox.h"

namespace {

constexpr const char* NOTHING_TO_PLAY = "the score has nothing to play";
// The devices list is numbered from 1; a number takes at most four digits.
constexpr int MAX_DEVICE_NUMBER = 9999;
// How often the waiting loop looks whether Ctrl-C was pressed.
constexpr std::chrono::milliseconds INTERRUPT_POLL{50};

// Written by the signal handler and read by the waiting loop; volatile sig_atomic_t is a type the
// language lets a handler store to.
volatile std::sig_atomic_t g_interrupted = 0;

void OnInterrupt(int) { g_interrupted = 1; }

// Ctrl-C sets a flag for the life of a scope instead of ending the process, so that a play is
// stopped with its note offs.
class CScopedInterruptFlag {
public:
    // Clears the flag before the handler goes in: an interrupt from an earlier scope is forgotten,
    // while one arriving right after sigaction is kept.
    CScopedInterruptFlag()
    {
        g_interrupted = 0;
        struct sigaction action {};
        action.sa_handler = &OnInterrupt;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &m_previous);
    }
    // Puts back whatever action SIGINT had before, so Ctrl-C regains its former effect.
    ~CScopedInterruptFlag() { sigaction(SIGINT, &m_previous, nullptr); }
    CScopedInterruptFlag(const CScopedInterruptFlag&) = delete;
    CScopedInterruptFlag& operator=(const CScopedInterruptFlag&) = delete;

private:
    struct sigaction m_previous {};
};

// Prints each report as the player's view would act on it.
class CPrintingListener : public CPlayerListener {
public:
    explicit CPrintingListener(CPlayer& player) : m_player(player) {}

    // The line is flushed at once, so that a reader on a pipe sees it as the element sounds. An
    // index without a current symbol prints "-".
    void OnProgress(std::size_t index) override
    {
        const CMusicSymbol* symbol = m_player.SymbolsAt(index).current;
        std::printf("index %zu symbol %s\n", index, symbol != nullptr ? symbol->GetName().c_str() : "-");
        std::fflush(stdout);
        m_player.HandleProgress(index);
    }

    void OnEnd() override
    {
        std::printf("end\n");
        std::fflush(stdout);
        m_player.HandleEnd();
    }

private:
    CPlayer& m_player;
};

}  // namespace

int RunDevices(const std::vector<std::string>& args)
{
    if (!args.empty()) {
        return UsageError("devices", "devices takes no arguments");
    }
    CLivePlayerOutput output(CMidiOut::Instance(), CToneGenerator::Shared());
    const COutputDeviceList list = ListOutputDevices(output);
    std::string out;
    for (std::size_t i = 0; i < list.entries.size(); ++i) {
        // Both i and initialSelection count from 0, the printed number from 1: a selection of 0
        // marks the line numbered 1.
        out += std::to_string(i + 1) + " " + list.entries[i] +
               (static_cast<int>(i) == list.initialSelection ? " (selected)" : "") + "\n";
    }
    return WriteOutput(out);
}

int RunPlay(const std::vector<std::string>& args)
{
    // No device given: the one the player bar would choose at start.
    int deviceNumber = 0;
    std::vector<std::string> paths;
    if (!CCommandArguments("play")
             .Number("--device", 1, MAX_DEVICE_NUMBER, deviceNumber, "--device takes a number from the devices list")
             .Parse(args, paths)) {
        return EXIT_USAGE;
    }
    if (paths.size() != 1) {
        return UsageError("play", "one score file is needed");
    }

    CLivePlayerOutput output(CMidiOut::Instance(), CToneGenerator::Shared());
    const COutputDeviceList list = ListOutputDevices(output);
    // Checked before the score is opened. With three entries, 3 is accepted and 4 is refused; 0,
    // which the option's range excludes, still means that no device was given.
    if (deviceNumber > static_cast<int>(list.entries.size())) {
        return UsageError("play", "there is no device " + std::to_string(deviceNumber) + " (see devices)");
    }
    COpenedScore score;
    if (!score.Open(paths.front(), ENeeds::Sound)) {
        return EXIT_FAILED;
    }

    CPlayerMailbox mailbox;
    CMmPlayerTimer timer;
    CPlayer player(score.Performance(), score.Messages(), score.Values(), score.Instruments(), output, timer, mailbox);
    player.SetMidiDeviceCount(list.midiDeviceCount);
    // Back from the printed number to the list's index: --device 2 selects entry 1.
    player.SelectDevice(deviceNumber > 0 ? deviceNumber - 1 : list.initialSelection);
    if (!score.BuildPerformance()) {
        return EXIT_FAILED;
    }
    if (!player.IsCommandEnabled(ID_MUSIC_PLAY)) {
        std::fprintf(stderr, "tolvane-cli: %s\n", NOTHING_TO_PLAY);
        return EXIT_FAILED;
    }
    // Kept in a variable so that the Close after the loop pairs with this Open.
    const bool speaker = player.OutputIsSpeaker();
    if (speaker) {
        CToneGenerator::Shared().Open();
    }

    // Installed only now, so Ctrl-C while the score is read and built still acts as it did before.
    CScopedInterruptFlag interrupt;
    CPrintingListener listener(player);
    player.Play();
    // Noted before the loop, since IsPlaying is false again after a play that ran to its end; this
    // tells that play from one that never began.
    const bool started = player.IsPlaying();
    bool interrupted = false;
    while (player.IsPlaying()) {
        // The handler does nothing but set the flag, so the wait is bounded to let the loop look
        // at it. An interrupt is handled before the mail, and reports still waiting then are not
        // printed.
        mailbox.WaitForMail(INTERRUPT_POLL);
        if (g_interrupted != 0) {
            player.Stop();
            interrupted = true;
            std::printf("stopped\n");
            std::fflush(stdout);
            break;
        }
        mailbox.Drain(listener);
    }
    if (speaker) {
        CToneGenerator::Shared().Close();
    }
    // A device that could not be opened has told the user why.
    return started || interrupted ? EXIT_OK : EXIT_FAILED;
}

int RunWav(const std::vector<std::string>& args)
{
    bool speaker = false;
    std::vector<std::string> paths;
    if (!CCommandArguments("wav").Flag("--speaker", speaker).Parse(args, paths)) {
        return EXIT_USAGE;
    }
    if (paths.size() != 2) {
        return UsageError("wav", "a score file and the WAV file to write are needed");
    }
    COpenedScore score;
    if (!score.Open(paths[0], ENeeds::Sound)) {
        return EXIT_FAILED;
    }
    // No player exists here to choose an output, so the kind is set directly, ahead of the build.
    score.Values().outputIsSpeaker = speaker;
    if (!score.BuildPerformance()) {
        return EXIT_FAILED;
    }
    std::string error;
    // The speaker is rendered from the performance and its timer period; MIDI is rendered from the
    // messages with default volumes and a soundfont.
    const bool written = speaker
                             ? RenderSpeakerPlayToWav(score.Performance(), score.Values().timerPeriod, paths[1], error)
                             : RenderMidiPlayToWav(score.Messages(), score.Instruments(), CPlayerVolumes{},
                                                   DEFAULT_SOUNDFONT_PATH, paths[1], error);
    if (!written) {
        std::fprintf(stderr, "tolvane-cli: %s\n", error.c_str());
        return EXIT_FAILED;
    }
    return EXIT_OK;
}
