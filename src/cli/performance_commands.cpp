#include "cli/performance_commands.h"

#include <charconv>
#include <cstdio>
#include <memory>

#include "cli/commands.h"
#include "cli/layout_surface.h"
#include "cli/score_file.h"
#include "export/midi_file_writer.h"
#include "language/symbol_dictionary.h"
#include "platform/drawing_context.h"
#include "platform/edit_buffer.h"
#include "platform/mm_timer.h"
#include "platform/profile.h"
#include "playback/midi_message_list.h"
#include "playback/performance.h"
#include "playback/performance_builder.h"
#include "playback/play_options.h"
#include "render/music_view_core.h"

namespace {

// A score opened as the program opens it, with its performance built for one output.
class COpenedScore {
public:
    bool Open(const std::string& path, bool speaker)
    {
        std::string text;
        if (!ReadScoreFile(path, text)) {
            return false;
        }
        m_surface = CreateLayoutSurface();
        m_scriptView = std::make_unique<CPlainEditBuffer>(text);
        m_view = std::make_unique<CMusicViewCore>(*m_scriptView, *m_surface, CSymbolDictionary::Instance());
        m_view->SetDocumentTitle(DocumentTitleOf(path));
        m_view->FirstUpdate(false);

        m_options.Read(AppProfile());
        m_values.outputIsSpeaker = speaker;
        CBuildContext context;
        context.settings = &m_view->Settings();
        context.scriptView = m_scriptView.get();
        context.values = &m_values;
        context.fermataPercentage = m_options.GetFermataDuration();
        CMmTimer::Shared().GetDevCaps(context.timeCaps);
        return PreparePerformance(m_view->ScreenTunes(), context, m_performance, m_messages);
    }

    const CPerformance& Performance() const { return m_performance; }
    const CMusicViewCore& View() const { return *m_view; }

private:
    std::unique_ptr<CDrawingContext> m_surface;
    std::unique_ptr<CPlainEditBuffer> m_scriptView;
    std::unique_ptr<CMusicViewCore> m_view;
    CPlayOptions m_options;
    CPlaybackValues m_values;
    CPerformance m_performance;
    CMidiMessageList m_messages;
};

void AppendJsonString(std::string& out, const std::string& text)
{
    static const char HEX[] = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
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

std::string EventsAsJsonLines(const CPerformance& performance)
{
    std::string out;
    for (const CSoundEvent& event : performance.Events()) {
        char number[64];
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
    for (const std::string& arg : args) {
        if (arg == "--speaker") {
            speaker = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return UsageError("performance", "unknown option " + arg);
        } else {
            paths.push_back(arg);
        }
    }
    if (paths.size() != 1) {
        return UsageError("performance", "one score file is needed");
    }
    COpenedScore score;
    if (!score.Open(paths.front(), speaker)) {
        return EXIT_FAILED;
    }
    return WriteOutput(EventsAsJsonLines(score.Performance()));
}

int RunMidi(const std::vector<std::string>& args)
{
    for (const std::string& arg : args) {
        if (arg.size() > 1 && arg[0] == '-') {
            return UsageError("midi", "unknown option " + arg);
        }
    }
    if (args.size() != 2) {
        return UsageError("midi", "a score file and the MIDI file to write are needed");
    }
    COpenedScore score;
    if (!score.Open(args[0], false)) {
        return EXIT_FAILED;
    }
    if (RefuseEmptyMidiExport(score.Performance())) {
        return EXIT_FAILED;
    }
    const CMidiFileSettings settings =
        MidiFileSettingsOf(score.View().Settings().Instruments(), score.View().ScreenTunes(), INITIAL_CHANTER_VOLUME,
                           INITIAL_TENOR_VOLUME, INITIAL_BASS_VOLUME);
    return ExportMidiFile(args[1], score.Performance(), settings) ? EXIT_OK : EXIT_FAILED;
}
