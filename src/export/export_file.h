#pragma once

#include <cstdio>
#include <string>

#include "export/byte_sink.h"

// A file that replaces its target only when it is finished. The bytes go to a fresh file beside the target;
// Close renames it over the target, so a write that fails part way leaves whatever the target held before.
class CExportFile : public CByteSink {
public:
    CExportFile() = default;
    ~CExportFile() override;
    CExportFile(const CExportFile&) = delete;
    CExportFile& operator=(const CExportFile&) = delete;

    // Starts the file that will replace path. False when it cannot be made; then nothing is on disk.
    bool Create(const std::string& path);
    // False when the file is not open or a write has failed; a failed write spoils the file for good.
    bool Write(const std::uint8_t* data, std::size_t size) override;
    // Finishes the file and puts it in place of the target. False when anything failed; then the target
    // keeps what it had and the unfinished file is removed.
    bool Close();
    // Drops the unfinished file; the target keeps what it had.
    void Discard();

    bool IsOpen() const { return m_file != nullptr; }

private:
    std::FILE* m_file = nullptr;
    bool m_failed = false;
    std::string m_path;
    std::string m_workPath;
};
