#pragma once

#include <string>

class CExportProgress;

// Counts the rows of a picture being saved in a progress window and notices Cancel.
class CSaveProgress {
public:
    // progress may be null: then nothing is shown and nothing cancels.
    CSaveProgress(CExportProgress* progress, const std::string& path, int rows);
    ~CSaveProgress();
    CSaveProgress(const CSaveProgress&) = delete;
    CSaveProgress& operator=(const CSaveProgress&) = delete;

    // Call after each row is written. False when the user has cancelled; the cancel message has then been shown.
    bool RowWritten();

    // The file name part of a path, after its last separator.
    static std::string FileNameOf(const std::string& path);

private:
    CExportProgress* m_progress;
};
