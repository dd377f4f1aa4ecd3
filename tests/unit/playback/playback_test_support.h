/*
 * Gives the playback tests a shared dictionary and a score object that goes from text to a
 * finished performance without a window. CPlaybackScore lays the text out on a fake surface when
 * it is constructed; Build then fills the event list and the MIDI message list it owns, and may be
 * called again for the other kind of output. Messages raised during either step are captured and
 * can be read through Shown.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "language/symbol_dictionary.h"
#include "model/bar.h"
#include "model/model_walk.h"
#include "model/music_symbol.h"
#include "model/section.h"
#include "model/staff.h"
#include "model/tune.h"
#include "platform/edit_buffer.h"
#include "platform/fake_surface.h"
#include "platform/messages.h"
#include "playback/midi_message_list.h"
#include "playback/performance.h"
#include "playback/performance_builder.h"
#include "render/fake_music_metrics.h"
#include "render/music_view_core.h"
#include "support/paths.h"

// Read from disk on the first call and kept for the rest of the process, so later callers get the
// same string.
inline const std::string& PlaybackTestIni()
{
    static const std::string ini = ReadFileBytes(TestDataPath("playback/playback_test.ini"));
    return ini;
}

inline const CSymbolDictionary& PlaybackTestDictionary()
{
    // The capturing sink is in force just while the text loads and goes away with the lambda. The
    // finished dictionary is const and shared by the tests of a process.
    static const CSymbolDictionary dictionary = [] {
        CCapturingMessageSink messages;
        CScopedMessageSink scope(&messages);
        CSymbolDictionary loaded;
        loaded.LoadFromText(PlaybackTestIni());
        return loaded;
    }();
    return dictionary;
}

// A current score: the version header, the tune header lines, then the staves, each on its own line.
inline std::string ScoreText(const std::vector<std::string>& header, const std::vector<std::string>& staves)
{
    // A blank line follows the version and each header line, whereas staves are separated by a
    // single line break.
    std::string text = "Tolvane:1.0\r\n\r\n";
    for (const std::string& line : header) {
        text += line + "\r\n\r\n";
    }
    for (const std::string& staff : staves) {
        text += staff + "\r\n";
    }
    return text;
}

// A score opened and laid out as the program does it, with its performance built on request.
class CPlaybackScore {
public:
    explicit CPlaybackScore(const std::string& text, const CSymbolDictionary& dictionary = PlaybackTestDictionary())
        : m_scriptView(text)
    {
        // The fake metrics go onto the surface before the view is created on it, so they are in
        // place when FirstUpdate does the layout.
        InstallDefaultMusicMetrics(m_surface);
        CScopedMessageSink scope(&m_messages);
        m_view = std::make_unique<CMusicViewCore>(m_scriptView, m_surface, dictionary);
        m_view->FirstUpdate(false);
    }

    bool Build(bool speaker = false)
    {
        CScopedMessageSink scope(&m_messages);
        // Must be set before Context is used, because the context carries a pointer to these
        // values into the build.
        m_values.outputIsSpeaker = speaker;
        return PreparePerformance(Tunes(), Context(), m_performance, m_midiMessages);
    }

    // The context points into this object, so it must not outlive it; the fermata, the time caps
    // and the playing flag are taken afresh on each call.
    CBuildContext Context()
    {
        CBuildContext context;
        context.settings = &m_view->Settings();
        context.scriptView = &m_scriptView;
        context.values = &m_values;
        context.fermataPercentage = m_fermataPercentage;
        context.timeCaps = m_timeCaps;
        context.playing = m_playing;
        return context;
    }

    // Every symbol of every tune in score order.
    std::vector<CMusicSymbol*> Symbols() const
    {
        // The pointers refer to symbols owned by the view's tunes and are good for as long as
        // those tunes exist.
        std::vector<CMusicSymbol*> symbols;
        ForEachSymbol(Tunes(), [&](CMusicSymbol& symbol) { symbols.push_back(&symbol); });
        return symbols;
    }

    // "name/pitch/duration" for each event, separated by spaces.
    std::string Summary() const
    {
        std::string out;
        for (const CSoundEvent& event : m_performance.Events()) {
            // A space goes before each event except the first, giving for example "LA_1/440/2666
            // REST_4/30000/666".
            out += (out.empty() ? "" : " ") + event.name + "/" + std::to_string(event.pitch) + "/" +
                   std::to_string(event.duration);
        }
        return out;
    }

    std::string Names() const
    {
        std::string out;
        for (const CSoundEvent& event : m_performance.Events()) {
            out += (out.empty() ? "" : " ") + event.name;
        }
        return out;
    }

    const std::vector<std::unique_ptr<CTune>>& Tunes() const { return m_view->ScreenTunes(); }
    CTuneSettings& Settings() { return m_view->Settings(); }
    CPlainEditBuffer& ScriptView() { return m_scriptView; }
    CPlaybackValues& Values() { return m_values; }
    const CPerformance& Performance() const { return m_performance; }
    // The non-const form lets a test alter an event after the build; another Build would replace
    // the change.
    CPerformance& Performance() { return m_performance; }
    const CMidiMessageList& Messages() const { return m_midiMessages; }
    const CCapturingMessageSink& Shown() const { return m_messages; }

    // Public so that a test can change it, and the two below, before calling Build.
    int m_fermataPercentage = DEFAULT_FERMATA_PERCENTAGE;
    CTimeCaps m_timeCaps{1, 1000000};
    bool m_playing = false;

private:
    // The surface, the sink and the script buffer are declared before the view, so they are
    // constructed first and destroyed after the view that was given them.
    CFakeSurface m_surface;
    CCapturingMessageSink m_messages;
    CPlainEditBuffer m_scriptView;
    std::unique_ptr<CMusicViewCore> m_view;
    CPlaybackValues m_values;
    CPerformance m_performance;
    CMidiMessageList m_midiMessages;
};
