#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/messages.h"

#include "playback/midi_message_list.h"
#include "playback/performance.h"
#include "playback/performance_builder.h"
#include "playback/play_options.h"

class CDrawingContext;
class CMusicViewCore;
class CPlainEditBuffer;
struct CInstrumentMappings;

// What a command makes of the score: its text, a picture (a staff at least), or sound (a note at least).
enum class ENeeds { Text, Staff, Sound };

// What the performance is built for: a player walks the MIDI message list at the timer's period, while a
// file or a listing takes the sound events alone.
enum class EPerformanceUse { Playing, Writing };

// What loading the symbol dictionary at start-up said when it failed: a command that lays out refuses
// to run with it. Empty when the dictionary loaded.
void SetDictionaryProblem(std::string problem);
const std::string& DictionaryProblem();

// A score read and laid out as the program opens it, with the performance built from it for the output its
// values name.
class COpenedScore {
public:
    COpenedScore();
    ~COpenedScore();
    COpenedScore(const COpenedScore&) = delete;
    COpenedScore& operator=(const COpenedScore&) = delete;

    // Reads the score file; on failure the user has been told why. A command that makes a picture or sound
    // says so: a score without music is then refused with NoMusic() before it is laid out, after layout
    // when it has no staff, and for sound when its performance is silent.
    bool Read(const std::string& path, ENeeds needs = ENeeds::Text);
    // Lays the score read out on the surface, which it keeps, as the first update after opening does; once.
    // False, the user told why, when the symbol dictionary or a music font could not be loaded (the layout
    // would miss notes) or music is needed and there is none.
    bool LayOut(std::unique_ptr<CDrawingContext> surface);
    // Reads and lays out on the surface the command line measures with.
    bool Open(const std::string& path, ENeeds needs = ENeeds::Text);
    // Builds the performance for the output the values name, with the play options of the settings file,
    // and for playing its MIDI messages too; false where the user has been told why.
    bool BuildPerformance(EPerformanceUse use = EPerformanceUse::Playing);
    // Whether the laid-out score has a staff in any tune.
    bool HasMusic() const;
    // Says "no music in PATH" for the score read; returns EXIT_FAILED.
    int NoMusic() const;
    // Passes on what opening said and was held; with the score refused, without the conversion notice.
    void ReleaseHeldMessages(bool refused);

    // The score text as the script view holds it after the layout (settings lines and header added).
    std::string ScriptText() const;
    CMusicViewCore& View() { return *m_view; }
    const CMusicViewCore& View() const { return *m_view; }
    const CPerformance& Performance() const { return m_performance; }
    const CMidiMessageList& Messages() const { return m_messages; }
    CPlaybackValues& Values() { return m_values; }
    const CInstrumentMappings& Instruments() const;

private:
    std::string m_path;
    std::string m_text;
    std::string m_title;
    ENeeds m_needs = ENeeds::Text;
    // While music is needed, what opening said is held until the music is found: a score refused for
    // having none must not announce its conversion.
    std::vector<CMessage> m_held;
    std::unique_ptr<CDrawingContext> m_surface;
    std::unique_ptr<CPlainEditBuffer> m_scriptView;
    std::unique_ptr<CMusicViewCore> m_view;
    // Read with the layout, for the bouncing ball, and kept for the performance.
    CPlayOptions m_options;
    CPlaybackValues m_values;
    CPerformance m_performance;
    CMidiMessageList m_messages;
};
