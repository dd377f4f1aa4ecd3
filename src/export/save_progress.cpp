/*
 * Drives an optional progress window for the lifetime of one save: the constructor opens it,
 * RowWritten advances it and reports cancelling, and the destructor closes it on every way out of
 * the writer.
 */
#include "export/save_progress.h"

#include "export/export_progress.h"
#include "platform/messages.h"

CSaveProgress::CSaveProgress(CExportProgress* progress, const std::string& path, int rows) : m_progress(progress)
{
    if (!m_progress) {
        return;
    }
    m_progress->Create("Saving Progress");
    m_progress->SetRange(0, rows, 1);
    m_progress->SetText("Saving \"" + FileNameOf(path) + "\"");
}

CSaveProgress::~CSaveProgress()
{
    if (m_progress) {
        m_progress->Destroy();
    }
}

bool CSaveProgress::RowWritten()
{
    if (!m_progress) {
        return true;
    }
    m_progress->StepIt();
    // Messages are handled before Cancelled is asked, so an Esc pressed during this row stops the
    // save now, not a row later.
    m_progress->PeekAndPump(true);
    if (m_progress->Cancelled()) {
        ShowMessage("Saving Cancelled");
        return false;
    }
    return true;
}

std::string CSaveProgress::FileNameOf(const std::string& path)
{
    // Both separators count: paths typed on either kind of system name the same file.
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
