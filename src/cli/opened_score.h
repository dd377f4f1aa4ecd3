#pragma once

#include <memory>
#include <string>

#include "playback/midi_message_list.h"
#include "playback/performance.h"
#include "playback/performance_builder.h"

class CDrawingContext;
class CMusicViewCore;
class CPlainEditBuffer;
struct CInstrumentMappings;

// A score read and laid out as the program opens it, with the performance built from it for the output its
// values name.
class COpenedScore {
public:
    COpenedScore();
    ~COpenedScore();
    COpenedScore(const COpenedScore&) = delete;
    COpenedScore& operator=(const COpenedScore&) = delete;

    // Reads the score file; on failure the user has been told why.
    bool Read(const std::string& path);
    // Lays the score read out on the surface, which it keeps, as the first update after opening does; once.
    void LayOut(std::unique_ptr<CDrawingContext> surface);
    // Reads and lays out on the surface the command line measures with.
    bool Open(const std::string& path);
    // Builds the performance and its MIDI messages for the output the values name, with the play options
    // of the settings file; false where the user has been told why.
    bool BuildPerformance();

    // The score text as the script view holds it after the layout (settings lines and header added).
    std::string ScriptText() const;
    CMusicViewCore& View() { return *m_view; }
    const CMusicViewCore& View() const { return *m_view; }
    const CPerformance& Performance() const { return m_performance; }
    const CMidiMessageList& Messages() const { return m_messages; }
    CPlaybackValues& Values() { return m_values; }
    const CInstrumentMappings& Instruments() const;

private:
    std::string m_text;
    std::string m_title;
    std::unique_ptr<CDrawingContext> m_surface;
    std::unique_ptr<CPlainEditBuffer> m_scriptView;
    std::unique_ptr<CMusicViewCore> m_view;
    CPlaybackValues m_values;
    CPerformance m_performance;
    CMidiMessageList m_messages;
};
