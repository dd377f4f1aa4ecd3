#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/data_folder.h"
#include "support/paths.h"

namespace {

namespace fs = std::filesystem;

// A build tree keeps the settings file beside the executable; an installed copy in ../share/tolvane.
TEST(DataFolder, BesideTheProgramFirstThenTheInstalledShareFolder)
{
    const fs::path root = BinaryPath("data-folder-test");
    fs::remove_all(root);
    const fs::path bin = root / "bin";
    const fs::path share = root / "share" / "tolvane";
    fs::create_directories(bin);
    fs::create_directories(share);

    // Neither: the program's own folder, where a settings file would be made.
    EXPECT_EQ(ProgramDataFolderFor(bin.string()), bin.string());

    std::ofstream(share / "TLV32.INI") << "[Symbols]\n";
    EXPECT_EQ(ProgramDataFolderFor(bin.string()), share.string());
    // A folder given with a trailing slash finds the same.
    EXPECT_EQ(ProgramDataFolderFor(bin.string() + "/"), share.string());

    std::ofstream(bin / "TLV32.INI") << "[Symbols]\n";
    EXPECT_EQ(ProgramDataFolderFor(bin.string()), bin.string());
    fs::remove_all(root);
}

TEST(DataFolder, TheRunningProgramsFolder)
{
    // The test program runs from the build's bin folder, which holds the shipped settings file.
    EXPECT_EQ(fs::path(ExecutableFolder()), fs::path(BinaryPath("bin")));
    EXPECT_EQ(fs::path(ProgramDataFolder()), fs::path(BinaryPath("bin")));
}

}  // namespace
