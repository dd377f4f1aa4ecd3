/*
 * Writes the sound of a score, either as one JSON object per event on standard output or as a MIDI
 * file. Both commands open the score, build its performance for writing without a message list,
 * and then format the result.
 */
#include "cli/performance_commands.h"

#include <cerrno>
#include <charconv>
#include <cstdio>

#include "cli/cli_message_sink.h"
#include "cli/command_arguments.h"
#include "cli/commands.h"
#include "cli/opened_score.h"
#include "export/midi_file_writer.h"
#include "playback/midi_message_list.h"
#include "playback/performance.h"
#include "render/music_view_core.h"

namespace {

void AppendJsonString(std::string& out, const std::string& text)
{
    static const char HEX[] = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        // Where char is signed, the upper half would be negative, and both the range test and the
        // index into HEX would go wrong.
        const unsigned char byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte >= 0x7F) {
            // Score text is 8-bit; its upper half is taken as Latin-1.
            out += "\\u00";
            out += HEX[byte >> 4];
            out += HEX[byte & 0x0F];
        } else {
            out += c;
        }
    }
    out += '"';
}

// Each event ends its own line, so a performance without events gives an empty string.
std::string EventsAsJsonLines(const CPerformance& performance)
{
    std::string out;
    for (const CSoundEvent& event : performance.Events()) {
        char number[64];
        // to_chars ignores the locale, so the number stays valid JSON, and it adds no terminating
        // zero, so the text is cut at written.ptr.
        const auto written = std::to_chars(number, number + sizeof(number), event.beatLength);
        out += "{\"pitch\":" + std::to_string(event.pitch) + ",\"duration\":" + std::to_string(event.duration) +
               ",\"name\":";
        AppendJsonString(out, event.name);
        out += ",\"beatsPerBar\":" + std::to_string(event.beatsPerBar) +
               ",\"beatUnit\":" + std::to_string(event.beatUnit) +
               ",\"beatLength\":" + std::string(number, written.ptr) + ",\"tempo\":" + std::to_string(event.tempo) +
               ",\"flags\":" + std::to_string(event.timeLineFlags) + "}\n";
    }
    return out;
}

}  // namespace

int RunPerformance(const std::vector<std::string>& args)
{
    bool speaker = false;
    std::vector<std::string> paths;
    if (!CCommandArguments("performance").Flag("--speaker", speaker).Parse(args, paths)) {
        return EXIT_USAGE;
    }
    if (paths.size() != 1) {
        return UsageError("performance", "one score file is needed");
    }
    COpenedScore score;
    // Opened without asking for sound, so a silent score is not refused as having no music.
    if (!score.Open(paths.front())) {
        return EXIT_FAILED;
    }
    // Has to be set before the build, which reads the values to suit the output.
    score.Values().outputIsSpeaker = speaker;
    if (!score.BuildPerformance(EPerformanceUse::Writing)) {
        return EXIT_FAILED;
    }
    return WriteOutput(EventsAsJsonLines(score.Performance()));
}

int RunMidi(const std::vector<std::string>& args)
{
    std::vector<std::string> paths;
    if (!CCommandArguments("midi").Parse(args, paths)) {
        return EXIT_USAGE;
    }
    if (paths.size() != 2) {
        return UsageError("midi", "a score file and the MIDI file to write are needed");
    }
    COpenedScore score;
    // The build runs only if opening succeeded, since it uses the view that LayOut makes. Asking
    // for sound refuses a silent score before the output file is touched.
    if (!score.Open(paths[0], ENeeds::Sound) || !score.BuildPerformance(EPerformanceUse::Writing)) {
        return EXIT_FAILED;
    }
    const CMidiFileSettings settings =
        MidiFileSettingsOf(score.Instruments(), score.View().ScreenTunes(), INITIAL_CHANTER_VOLUME,
                           INITIAL_TENOR_VOLUME, INITIAL_BASS_VOLUME);
    // Cleared so that a failure below is not explained by an error number from earlier work.
    errno = 0;
    if (!WriteMidiFile(paths[1], score.Performance(), settings)) {
        CliError("cannot write \"" + paths[1] + "\": " + SystemReason("the file could not be written"));
        return EXIT_FAILED;
    }
    // The file is written by now, so the process normally ends here without destroying the score.
    // The return below is reached only under the address sanitizer.
    EndRun(EXIT_OK);
    return EXIT_OK;
}
