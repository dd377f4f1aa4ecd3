#include "export/export_file.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace {
// Tries this many names beside the target before giving up; each is opened exclusively, so two saves to
// the same folder never write into one file.
constexpr int kWorkNameTries = 100;
}  // namespace

CExportFile::~CExportFile() { Discard(); }

bool CExportFile::Create(const std::string& path)
{
    Discard();
    if (path.empty()) {
        return false;
    }
    for (int i = 0; i < kWorkNameTries; ++i) {
        std::string work = path + ".~" + std::to_string(i);
        errno = 0;
        std::FILE* file = std::fopen(work.c_str(), "wbx");
        if (file) {
            m_file = file;
            m_failed = false;
            m_path = path;
            m_workPath = std::move(work);
            return true;
        }
        if (errno != EEXIST) {
            return false;
        }
    }
    return false;
}

bool CExportFile::Write(const std::uint8_t* data, std::size_t size)
{
    if (!m_file || m_failed) {
        return false;
    }
    if (size != 0 && std::fwrite(data, 1, size, m_file) != size) {
        m_failed = true;
    }
    return !m_failed;
}

bool CExportFile::Close()
{
    if (!m_file) {
        return false;
    }
    // Buffered bytes may only fail to reach the disk here, so both results count.
    const bool flushed = std::fflush(m_file) == 0;
    const bool closed = std::fclose(m_file) == 0;
    m_file = nullptr;
    std::error_code error;
    if (m_failed || !flushed || !closed) {
        std::filesystem::remove(m_workPath, error);
        return false;
    }
    std::filesystem::rename(m_workPath, m_path, error);
    if (error) {
        std::filesystem::remove(m_workPath, error);
        return false;
    }
    return true;
}

void CExportFile::Discard()
{
    if (!m_file) {
        return;
    }
    std::fclose(m_file);
    m_file = nullptr;
    std::error_code error;
    std::filesystem::remove(m_workPath, error);
}
