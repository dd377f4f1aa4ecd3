/*
 * Locates the program's data by looking for the settings file, first beside the executable and
 * then in the shared folder of an installation.
 */
#include "platform/data_folder.h"

#include <unistd.h>

#include <filesystem>
#include <vector>

namespace {
constexpr const char* SETTINGS_FILE = "TLV32.INI";
constexpr const char* INSTALLED_DATA = "../share/tolvane";
}  // namespace

std::string ExecutableFolder()
{
    std::vector<char> path(4096);
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (length <= 0) {
        return ".";
    }
    // readlink writes no terminating null, so the string is built from the returned length.
    const std::string exe(path.data(), static_cast<std::size_t>(length));
    const std::size_t slash = exe.find_last_of('/');
    // For an executable directly under the root the slash itself is kept, giving "/" instead of an
    // empty string.
    return slash == std::string::npos ? std::string(".") : exe.substr(0, slash == 0 ? 1 : slash);
}

std::string ProgramDataFolderFor(const std::string& executableFolder)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path own(executableFolder.empty() ? std::string(".") : executableFolder);
    // With the error_code overload a folder that cannot be examined counts as lacking the file
    // instead of throwing.
    if (fs::exists(own / SETTINGS_FILE, error)) {
        return own.string();
    }
    // Purely textual: "/usr/bin" gives "/usr/share/tolvane", without resolving links.
    const fs::path installed = (own / INSTALLED_DATA).lexically_normal();
    if (fs::exists(installed / SETTINGS_FILE, error)) {
        return installed.string();
    }
    return own.string();
}

std::string ProgramDataFolder() { return ProgramDataFolderFor(ExecutableFolder()); }
