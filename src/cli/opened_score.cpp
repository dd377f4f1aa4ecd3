#include "cli/opened_score.h"

#include "cli/layout_surface.h"
#include "cli/score_file.h"
#include "language/symbol_dictionary.h"
#include "platform/drawing_context.h"
#include "platform/edit_buffer.h"
#include "platform/mm_timer.h"
#include "platform/profile.h"
#include "playback/play_options.h"
#include "render/music_view_core.h"

COpenedScore::COpenedScore() = default;

COpenedScore::~COpenedScore() = default;

bool COpenedScore::Read(const std::string& path)
{
    if (!ReadScoreFile(path, m_text)) {
        return false;
    }
    m_title = DocumentTitleOf(path);
    return true;
}

void COpenedScore::LayOut(std::unique_ptr<CDrawingContext> surface)
{
    m_surface = std::move(surface);
    m_scriptView = std::make_unique<CPlainEditBuffer>(std::move(m_text));
    m_view = std::make_unique<CMusicViewCore>(*m_scriptView, *m_surface, CSymbolDictionary::Instance());
    m_view->SetDocumentTitle(m_title);
    m_view->FirstUpdate(false);
}

bool COpenedScore::Open(const std::string& path)
{
    if (!Read(path)) {
        return false;
    }
    LayOut(CreateLayoutSurface());
    return true;
}

bool COpenedScore::BuildPerformance()
{
    CPlayOptions options;
    options.Read(AppProfile());
    CBuildContext context;
    context.settings = &m_view->Settings();
    context.scriptView = m_scriptView.get();
    context.values = &m_values;
    context.fermataPercentage = options.GetFermataDuration();
    CMmTimer::Shared().GetDevCaps(context.timeCaps);
    return PreparePerformance(m_view->ScreenTunes(), context, m_performance, m_messages);
}

std::string COpenedScore::ScriptText() const { return m_scriptView ? m_scriptView->Text() : m_text; }

const CInstrumentMappings& COpenedScore::Instruments() const { return m_view->Settings().Instruments(); }
