#include "platform/wav_writer.h"

#include "audio_file_probe.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Files in the target's folder whose names start with the target's.
int FilesBeside(const std::string& path)
{
    const std::filesystem::path target(path);
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(target.parent_path())) {
        count += entry.path().filename().string().rfind(target.filename().string(), 0) == 0 ? 1 : 0;
    }
    return count;
}

// The target is replaced only by a finished file: while a render runs, and when it is abandoned,
// the target keeps what it held, and no unfinished file stays behind.
TEST(WavWriterTest, TheTargetIsReplacedOnlyWhenTheFileIsComplete)
{
    const std::string path = TempAudioPath("replaced_when_complete.wav");
    {
        std::ofstream(path, std::ios::binary) << "earlier take";
    }
    const std::int16_t frames[8] = {1, -1, 2, -2, 3, -3, 4, -4};
    std::string error;
    {
        CWavWriter abandoned;
        ASSERT_TRUE(abandoned.Open(path, error)) << error;
        ASSERT_TRUE(abandoned.Write(frames, 4));
        EXPECT_EQ(ReadAll(path), "earlier take");
    }
    EXPECT_EQ(ReadAll(path), "earlier take");
    EXPECT_EQ(FilesBeside(path), 1);

    CWavWriter finished;
    ASSERT_TRUE(finished.Open(path, error)) << error;
    ASSERT_TRUE(finished.Write(frames, 4));
    EXPECT_EQ(ReadAll(path), "earlier take");
    ASSERT_TRUE(finished.Close(error)) << error;
    const std::string bytes = ReadAll(path);
    ASSERT_EQ(bytes.size(), 44u + sizeof frames);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(static_cast<unsigned char>(bytes[40]), sizeof frames);  // the data size is filled in
    EXPECT_EQ(FilesBeside(path), 1);
    std::filesystem::remove(path);
}

}  // namespace
