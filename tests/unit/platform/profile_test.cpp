/*
 * Checks reading and writing of INI settings, both on text held in memory and on real files. One
 * table of write cases drives the memory test and the disk test, so both must give the same bytes.
 * The file tests run in a temporary folder made by a fixture, which also restores the two
 * environment variables that choose the user's settings folder. They cover which file is read and
 * which is written, how outside changes are noticed, and what is left behind when a write fails.
 */
#include "platform/profile.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "support/paths.h"

namespace fs = std::filesystem;

namespace {

void WriteBytes(const std::string& path, const std::string& bytes)
{
    // Binary mode keeps CR LF and 8-bit bytes exactly as given, which the byte comparisons rely
    // on.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A fresh folder per test, and the environment put back as it was.
class ProfileFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so the pattern has to be a writable string
        // and holds the real folder name afterwards.
        std::string pattern = (fs::temp_directory_path() / "tlv-profile-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        for (const char* name : {"XDG_CONFIG_HOME", "HOME"}) {
            const char* value = std::getenv(name);
            // The value is copied because a later setenv may invalidate the pointer from getenv.
            // An empty optional means the variable was not set, which is different from set to an
            // empty string.
            m_savedEnv.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    void TearDown() override
    {
        for (const auto& [name, value] : m_savedEnv) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
        std::error_code ignored;
        // The overload with an error code does not throw when something in the folder cannot be
        // removed.
        fs::remove_all(m_dir, ignored);
    }
    std::string Path(const std::string& relative) const { return (m_dir / relative).string(); }
    // Lists file names to reveal leftover temporary files. The order of a directory listing is
    // unspecified, so a caller expecting more than one name would have to sort first.
    std::vector<std::string> Names(const std::string& folder) const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    fs::path m_dir;
    std::vector<std::pair<std::string, std::optional<std::string>>> m_savedEnv;
};

// One text with the awkward forms the read tests need: a key before any section, a repeated key, a
// second section of the same name, and a last line without an end. In the Latin line the escape
// \xE9 stops at the t, which is not a hex digit.
const char* const kSettings =
    "; Tolvane settings\r\n"
    "Stray=before any section\r\n"
    "[Font]\r\n"
    "Height=12\r\n"
    "  FaceName  =  Times New Roman  \r\n"
    "height=99\r\n"
    "Padded=\"  two blanks  \"\r\n"
    "Single='x'\r\n"
    "Unmatched=\"abc'\r\n"
    "Empty=\r\n"
    ";Commented=1\r\n"
    "JustAWord\r\n"
    "Formula=a=b\r\n"
    "Negative= -42 \r\n"
    "Unit=+7px\r\n"
    "Word=abc\r\n"
    "Huge=99999999999\r\n"
    "Tiny=-99999999999\r\n"
    "QuotedNumber=\"15\"\r\n"
    "Latin=\xE9t\xE9\r\n"
    "[ Settings ]\r\n"
    "WordWrap=1\r\n"
    "[FONT]\r\n"
    "Height=20\r\n"
    "Weight=700\r\n"
    "[Last]\n"
    "NoLineEnd=end";

TEST(Profile, ReadsStrings)
{
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    };
    // The first matching section and the first matching key in it win: Height is 12, not 99 or 20,
    // and Weight is not found because the search does not go on to the second [FONT]. Only the
    // first equals sign splits a line, so Formula reads as a=b.
    const Case cases[] = {
        {"Font", "Height", "12"},
        {"FONT", "HEIGHT", "12"},  // case-insensitive, first key of the name wins
        {"font", "FaceName", "Times New Roman"},
        {" Font ", " FaceName ", "Times New Roman"},
        {"Font", "Padded", "  two blanks  "},  // one pair of quotes goes, what is inside stays
        {"Font", "Single", "x"},
        {"Font", "Unmatched", "\"abc'"},
        {"Font", "Empty", ""},
        {"Font", "Formula", "a=b"},
        {"Font", "Latin", "\xE9t\xE9"},
        {"Font", "Weight", "<none>"},  // only in the second [FONT]
        {"Font", ";Commented", "<none>"},
        {"Font", "JustAWord", "<none>"},
        {"Font", "Stray", "<none>"},
        {"Settings", "WordWrap", "1"},
        {"Last", "NoLineEnd", "end"},
        {"Missing", "Height", "<none>"},
        {"Font", "Missing", "<none>"},
    };
    const CProfile profile = CProfile::FromText(kSettings);
    for (const Case& c : cases) {
        // The default is a text found nowhere in the settings, which tells a missing key from one
        // with an empty value.
        EXPECT_EQ(profile.GetProfileString(c.section, c.key, "<none>"), c.expected) << c.section << "/" << c.key;
    }
}

TEST(Profile, ReadsIntegers)
{
    struct Case {
        const char* key;
        int defaultValue;
        int expected;
    };
    // Reading stops at the first character that is not part of the number, so +7px gives 7 and abc
    // gives 0. The default is used only for a missing key or an empty value. Numbers out of range
    // stop at the ends of int; the lowest is written as a subtraction because 2147483648 does not
    // fit an int.
    const Case cases[] = {
        {"Height", 5, 12},       {"Negative", 5, -42}, {"Unit", 5, 7},          {"Word", 5, 0},
        {"Empty", 5, 5},         {"Missing", 5, 5},    {"Huge", 5, 2147483647}, {"Tiny", 5, -2147483647 - 1},
        {"QuotedNumber", 5, 15},
    };
    const CProfile profile = CProfile::FromText(kSettings);
    for (const Case& c : cases) {
        EXPECT_EQ(profile.GetProfileInt("Font", c.key, c.defaultValue), c.expected) << c.key;
    }
}

// One write and the whole text expected after it, compared byte for byte so that a change to any
// other line shows.
struct WriteCase {
    const char* what;
    std::string before;
    const char* section;
    const char* key;
    std::string value;
    std::string after;
};

const std::vector<WriteCase>& WriteCases()
{
    // New keys go after the last key of the first matching section, or right after its header if
    // it has none. New lines use CR LF if the text has one anywhere or has no line ends at all,
    // otherwise LF; existing line ends stay as they are. A value that already has quotes gets a
    // second pair, because reading takes one pair off: "q" is stored as ""q"" and reads back as
    // "q".
    static const std::vector<WriteCase> cases = {
        {"replace keeps the key's spelling and spacing", "[A]\r\nk = old  \r\nz=1\r\n", "a", "K", "new",
         "[A]\r\nk = new\r\nz=1\r\n"},
        {"an empty value leaves no blanks behind", "[A]\nk = v \n", "A", "k", "", "[A]\nk =\n"},
        {"add after the last key, before blanks and comments", "[A]\nx=1\n\n; c\n[B]\ny=2\n", "A", "n", "v",
         "[A]\nx=1\nn=v\n\n; c\n[B]\ny=2\n"},
        {"add to a section without keys", "[A]\n; note\n[B]\n", "A", "k", "v", "[A]\nk=v\n; note\n[B]\n"},
        {"add section", "; top\r\n[A]\r\nx=1\r\n", "New", "k", "v", "; top\r\n[A]\r\nx=1\r\n[New]\r\nk=v\r\n"},
        {"add section after an unterminated line", "[A]\nx=1", "N", "k", "v", "[A]\nx=1\n[N]\nk=v\n"},
        {"add key after an unterminated key line", "[A]\r\nx=1", "A", "k", "v", "[A]\r\nx=1\r\nk=v\r\n"},
        {"new text ends lines in CR LF", "", "S", "k", "v", "[S]\r\nk=v\r\n"},
        {"any CR LF wins over LF", "[A]\nx=1\r\n", "B", "k", "v", "[A]\nx=1\r\n[B]\r\nk=v\r\n"},
        {"a later section of the same name stays", "[A]\nx=1\n[B]\n[a]\nk=old\n", "A", "k", "new",
         "[A]\nx=1\nk=new\n[B]\n[a]\nk=old\n"},
        {"blanks at the ends are kept by quoting", "[A]\nk=1\n", "A", "k", "  sp ", "[A]\nk=\"  sp \"\n"},
        {"a quoted value keeps its quotes", "[A]\nk=1\n", "A", "k", "\"q\"", "[A]\nk=\"\"q\"\"\n"},
        {"8-bit bytes everywhere are kept", "\xFF\x01\n[A]\nk=\xE9\n;\xA0\n", "A", "k", "\x80\xFE",
         "\xFF\x01\n[A]\nk=\x80\xFE\n;\xA0\n"},
    };
    return cases;
}

TEST(Profile, WritesInMemoryChangeOnlyTheirLine)
{
    for (const WriteCase& c : WriteCases()) {
        CProfile profile = CProfile::FromText(c.before);
        EXPECT_TRUE(profile.WriteProfileString(c.section, c.key, c.value)) << c.what;
        EXPECT_EQ(profile.Text(), c.after) << c.what;
        // Reading back must give the value as passed in, including the blanks and quotes that
        // needed extra quoting in the text.
        EXPECT_EQ(profile.GetProfileString(c.section, c.key), c.value) << c.what;
    }
}

TEST_F(ProfileFiles, WritesOnDiskChangeOnlyTheirLine)
{
    const std::string path = Path("TLV32.INI");
    for (const WriteCase& c : WriteCases()) {
        WriteBytes(path, c.before);
        CProfile profile(path);
        EXPECT_TRUE(profile.WriteProfileString(c.section, c.key, c.value)) << c.what;
        EXPECT_EQ(ReadFileBytes(path), c.after) << c.what;
        // A new object has to load the file, so this does not depend on anything the writer still
        // holds.
        EXPECT_EQ(CProfile(path).GetProfileString(c.section, c.key), c.value) << c.what;
    }
    // The file is the only entry left, so the writes leave no temporary files.
    EXPECT_EQ(Names(m_dir.string()), std::vector<std::string>{"TLV32.INI"});
}

TEST_F(ProfileFiles, MissingFileReadsEmptyAndFirstWriteCreatesIt)
{
    const std::string path = Path("TLV32.INI");
    CProfile profile(path);
    EXPECT_EQ(profile.GetProfileString("File", "TuneLocation", "dflt"), "dflt");
    EXPECT_EQ(profile.GetProfileInt("Settings", "WordWrap", 3), 3);
    // Reading alone must not create the file.
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(profile.WriteProfileInt("Settings", "TabStops", -5));
    EXPECT_EQ(ReadFileBytes(path), "[Settings]\r\nTabStops=-5\r\n");
    EXPECT_EQ(profile.GetProfileInt("Settings", "TabStops", 0), -5);
}

TEST(Profile, RefusesWritesThatWouldNotReadBack)
{
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    };
    // Each of these would change the structure of the text: a line break starts a new line, an
    // equals sign ends the key early, a leading semicolon makes a comment, and brackets make or
    // end a section header.
    const Case cases[] = {
        {"A", "k", "two\nlines"}, {"A", "k", "cr\r"}, {"A", "k=1", "v"}, {"A", "[k]", "v"},
        {"A", ";k", "v"},         {"A]", "k", "v"},   {"A\n", "k", "v"}, {"A", "k\n", "v"},
    };
    const std::string text = "[A]\nk=1\n";
    for (const Case& c : cases) {
        CProfile profile = CProfile::FromText(text);
        EXPECT_FALSE(profile.WriteProfileString(c.section, c.key, c.value)) << c.section << "/" << c.key;
        EXPECT_EQ(profile.Text(), text);
    }
}

TEST_F(ProfileFiles, ReadsAgainWhenTheFileChanges)
{
    const std::string path = Path("TLV32.INI");
    WriteBytes(path, "[A]\nk=one\n");
    CProfile reader(path);
    EXPECT_EQ(reader.GetProfileString("A", "k"), "one");

    // Same size, written in place: only the modification time tells.
    WriteBytes(path, "[A]\nk=two\n");
    // UTIME_OMIT leaves the access time alone. The modification time is set to a fixed moment far
    // in the past, because two quick writes could otherwise carry the same time stamp.
    const timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    EXPECT_EQ(reader.GetProfileString("A", "k"), "two");

    CProfile writer(path);
    ASSERT_TRUE(writer.WriteProfileString("A", "k", "three"));
    // The reader has to notice a write made through another object.
    EXPECT_EQ(reader.GetProfileString("A", "k"), "three");
    EXPECT_EQ(writer.GetProfileString("A", "k"), "three");
}

// Passed as the check for a writable folder, so the result does not depend on permissions, which
// would not stop a test run as root.
bool NeverWritable(const std::string&) { return false; }

TEST_F(ProfileFiles, ReadOnlyProgramFolderRedirectsWritesToTheUserCopy)
{
    const std::string exeDir = Path("bin");
    fs::create_directory(exeDir);
    const std::string shipped = exeDir + "/TLV32.INI";
    const std::string shippedText = "; shipped\r\n[File]\r\nTuneLocation=/old/\r\n[Symbols]\r\nHiliteColor=0 128 0\r\n";
    WriteBytes(shipped, shippedText);
    // This folder does not exist yet, so the first write has to create it along with the tolvane
    // folder inside.
    setenv("XDG_CONFIG_HOME", Path("config").c_str(), 1);

    CProfile profile = CProfile::ForExecutableDir(exeDir, "TLV32.INI", &NeverWritable);
    const std::string user = Path("config/tolvane/TLV32.INI");
    // With no user copy yet, reading uses the shipped file although writing already points
    // elsewhere.
    EXPECT_EQ(profile.ReadPath(), shipped);
    EXPECT_EQ(profile.WritePath(), user);
    EXPECT_EQ(profile.GetProfileString("File", "TuneLocation"), "/old/");

    ASSERT_TRUE(profile.WriteProfileString("File", "TuneLocation", "/new/"));
    EXPECT_EQ(ReadFileBytes(shipped), shippedText);
    // The first write carries over the whole shipped text, comment and other sections included,
    // with only the one value changed.
    EXPECT_EQ(ReadFileBytes(user), "; shipped\r\n[File]\r\nTuneLocation=/new/\r\n[Symbols]\r\nHiliteColor=0 128 0\r\n");
    EXPECT_EQ(profile.ReadPath(), user);

    // A later run reads the user copy, which now hides the shipped file.
    WriteBytes(shipped, "[File]\r\nTuneLocation=/shipped/\r\n");
    const CProfile nextRun = CProfile::ForExecutableDir(exeDir, "TLV32.INI", &NeverWritable);
    EXPECT_EQ(nextRun.GetProfileString("File", "TuneLocation"), "/new/");
    // The shipped file no longer has a [Symbols] section, so this value can only come from the
    // user copy.
    EXPECT_EQ(nextRun.GetProfileString("Symbols", "HiliteColor"), "0 128 0");
}

TEST_F(ProfileFiles, UserCopyFallsBackToHomeConfigAndStartsEmptyWithoutShippedFile)
{
    const std::string exeDir = Path("bin");
    fs::create_directory(exeDir);
    // An empty XDG_CONFIG_HOME counts as not set, which makes HOME/.config the place to use.
    setenv("XDG_CONFIG_HOME", "", 1);
    setenv("HOME", Path("home").c_str(), 1);

    CProfile profile = CProfile::ForExecutableDir(exeDir, "TLV32.INI", &NeverWritable);
    EXPECT_EQ(profile.WritePath(), Path("home/.config/tolvane/TLV32.INI"));
    EXPECT_EQ(profile.GetProfileInt("Settings", "WordWrap", 7), 7);
    ASSERT_TRUE(profile.WriteProfileInt("Settings", "WordWrap", 1));
    EXPECT_EQ(ReadFileBytes(Path("home/.config/tolvane/TLV32.INI")), "[Settings]\r\nWordWrap=1\r\n");
    EXPECT_FALSE(fs::exists(exeDir + "/TLV32.INI"));
}

TEST_F(ProfileFiles, WritableProgramFolderIsWrittenInPlace)
{
    const std::string exeDir = Path("bin");
    fs::create_directory(exeDir);
    WriteBytes(exeDir + "/TLV32.INI", "[File]\nTuneLocation=/old/\n");
    setenv("XDG_CONFIG_HOME", Path("config").c_str(), 1);

    // Without a third argument the default check decides, and it finds the new folder writable.
    // The file name is left to its default too.
    CProfile profile = CProfile::ForExecutableDir(exeDir);
    EXPECT_EQ(profile.ReadPath(), exeDir + "/TLV32.INI");
    EXPECT_EQ(profile.WritePath(), exeDir + "/TLV32.INI");
    ASSERT_TRUE(profile.WriteProfileString("File", "TuneLocation", "/new/"));
    EXPECT_EQ(ReadFileBytes(exeDir + "/TLV32.INI"), "[File]\nTuneLocation=/new/\n");
    // The user's settings folder must not appear when the program folder can be written.
    EXPECT_FALSE(fs::exists(Path("config")));
}

TEST_F(ProfileFiles, FailedWriteLeavesTheFileAsItWas)
{
    const std::string path = Path("TLV32.INI");
    // This makes 1013 bytes. With the value of 1000 characters written below, the text grows to
    // 2008 bytes and passes the limit of 1500, while the original stays under it.
    const std::string original = "[A]\nk=short\n" + std::string(1000, ';') + "\n";
    WriteBytes(path, original);
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    CProfile profile(path);
    ASSERT_EQ(profile.GetProfileString("A", "k"), "short");

    // A file size limit makes the temporary file fail halfway through.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 1500;
    // By default SIGXFSZ ends the process; when it is ignored, the write past the limit returns an
    // error instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = profile.WriteProfileString("A", "k", std::string(1000, 'x'));
    // The limit is lifted before any check runs, so it cannot affect the files or the test output
    // that follow. Only the soft limit was lowered, so it can be raised again.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(ReadFileBytes(path), original);
    EXPECT_EQ(Names(m_dir.string()), std::vector<std::string>{"TLV32.INI"});
    // The object must not keep the value it failed to store.
    EXPECT_EQ(profile.GetProfileString("A", "k"), "short");

    ASSERT_TRUE(profile.WriteProfileString("A", "k", "long enough now"));
    EXPECT_EQ(CProfile(path).GetProfileString("A", "k"), "long enough now");
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // The mask drops the file type bits and keeps the permissions. A file newly put in place of
    // the old one has to take over its mode of 0640.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(ProfileFiles, WriteThroughALinkKeepsTheLink)
{
    fs::create_directory(Path("etc"));
    WriteBytes(Path("etc/TLV32.INI"), "[A]\nk=1\n");
    fs::create_symlink(Path("etc/TLV32.INI"), Path("TLV32.INI"));
    CProfile profile(Path("TLV32.INI"));
    ASSERT_TRUE(profile.WriteProfileString("A", "k", "2"));
    // Renaming a new file onto the link's own path would replace the link and leave its target
    // unchanged.
    EXPECT_TRUE(fs::is_symlink(Path("TLV32.INI")));
    EXPECT_EQ(ReadFileBytes(Path("etc/TLV32.INI")), "[A]\nk=2\n");
    EXPECT_EQ(Names(Path("etc")), std::vector<std::string>{"TLV32.INI"});
}

TEST_F(ProfileFiles, WriteIntoAVanishedFolderFails)
{
    const std::string folder = Path("gone");
    fs::create_directory(folder);
    WriteBytes(folder + "/TLV32.INI", "[A]\nk=1\n");
    CProfile profile(folder + "/TLV32.INI");
    // The object has read the text by now, so the write below must fail because of the missing
    // folder and not for lack of content.
    ASSERT_EQ(profile.GetProfileString("A", "k"), "1");
    fs::remove_all(folder);
    EXPECT_FALSE(profile.WriteProfileString("A", "k", "2"));
    EXPECT_FALSE(fs::exists(folder));
}

TEST_F(ProfileFiles, UnreadableFileIsNeverReplaced)
{
    // Something that is not a plain file where the settings should be: reads give their defaults
    // without blocking, and a write must not put a file in its place.
    const std::string path = Path("TLV32.INI");
    // Opening a FIFO for reading normally waits for a writer, and there is none here, so a plain
    // open would hang the test.
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    CProfile profile(path);
    EXPECT_EQ(profile.GetProfileString("A", "k", "dflt"), "dflt");
    EXPECT_FALSE(profile.WriteProfileString("A", "k", "v"));
    struct stat info {};
    // lstat looks at the entry itself, so a link put in its place would not pass for the FIFO.
    ASSERT_EQ(lstat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_EQ(Names(m_dir.string()), std::vector<std::string>{"TLV32.INI"});
}

TEST(Profile, FreeFunctionsUseTheAppProfile)
{
    // The free functions work on one profile shared by the whole process, replaced here by a text
    // in memory so that no settings file is touched.
    SetAppProfile(CProfile::FromText("[PlayOptions]\nBeatsPerMinute=80\n"));
    EXPECT_EQ(GetProfileInt("playoptions", "beatsperminute", 0), 80);
    EXPECT_TRUE(WriteProfileInt("PlayOptions", "BouncingBall", 1));
    EXPECT_TRUE(WriteProfileString("File", "TuneLocation", "/t/"));
    EXPECT_EQ(GetProfileString("File", "TuneLocation"), "/t/");
    // The text had only LF line ends, so the added key and the new section use LF as well.
    EXPECT_EQ(AppProfile().Text(), "[PlayOptions]\nBeatsPerMinute=80\nBouncingBall=1\n[File]\nTuneLocation=/t/\n");
    // Puts an empty profile back so that later tests do not see these settings.
    SetAppProfile(CProfile());
    EXPECT_EQ(GetProfileString("File", "TuneLocation", "none"), "none");
}

}  // namespace
