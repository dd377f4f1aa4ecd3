/*
 * Exercises the path from a bitmap to a finished picture on disk: choosing the format, writing
 * header and rows, reporting progress, and putting the result in place of the target. The rule
 * behind most of the tests is that an earlier file at the target path survives every outcome
 * except Written, and that no extra file is left in the folder. Failures are provoked at three
 * levels: a memory sink with a byte limit, a progress object that cancels at a chosen step, and a
 * real file size limit set on the process.
 */
#include "export/picture_writer.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "export/bmp_writer.h"
#include "export/export_file.h"
#include "export/mono_bitmap.h"
#include "export/save_progress.h"
#include "platform/messages.h"
#include "support/paths.h"
#include "unit/export/picture_test_support.h"

namespace {

// The temporary stream is destroyed at the end of the statement, which flushes and closes the file
// before the caller goes on to read or replace it.
void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

TEST(PictureFile, FormatFollowsTheExtension)
{
    struct Case {
        const char* path;
        EPictureFormat format;
    };
    // Only the last extension counts, compared without regard to case and as a whole word, so
    // reel.bmpx is not a bitmap. Anything other than .bmp, including no extension, falls back to
    // PCX.
    const Case cases[] = {
        {"reel.bmp", EPictureFormat::Bmp},
        {"reel.BMP", EPictureFormat::Bmp},
        {"C:\\tunes\\reel.Bmp", EPictureFormat::Bmp},
        {"reel.pcx", EPictureFormat::Pcx},
        {"reel.gif", EPictureFormat::Pcx},
        {"reel", EPictureFormat::Pcx},
        {"reel.bmp.pcx", EPictureFormat::Pcx},
        {"reel.pcx.bmp", EPictureFormat::Bmp},
        {"reel.bmpx", EPictureFormat::Pcx},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PictureFormatForPath(c.path), c.format) << c.path;
    }
}

TEST(PictureFile, CountsRowsAndKeepsTheEarlierFileWhenCancelled)
{
    CTempDir dir("cancel");
    const CMonoBitmap bitmap = ScatterBitmap(40, 6, 7);
    for (const EPictureFormat format : {EPictureFormat::Pcx, EPictureFormat::Bmp}) {
        const std::string name = format == EPictureFormat::Bmp ? "tune.bmp" : "tune.pcx";
        const std::string path = dir.File(name);
        WriteText(path, "an older picture");
        // A new sink for each format keeps the count of one message below from adding up over the
        // loop.
        CCapturingMessageSink messages;
        CScopedMessageSink scope(&messages);
        // The recorder reports a cancel once it is pumped with two steps counted. The log
        // therefore stops after the second of the six rows, and Destroy still follows, so the
        // progress display is closed on this path too.
        CRecordingProgress progress(2);
        EXPECT_EQ(WritePictureFile(bitmap, format, path, CPcxScreenInfo{}, &progress), EPictureResult::Cancelled);

        const std::vector<std::string> log = {
            "Create Saving Progress",
            "SetRange 0 6 1",
            "SetText Saving \"" + name + "\"",
            "StepIt",
            "Pump esc",
            "StepIt",
            "Pump esc",
            "Destroy",
        };
        EXPECT_EQ(progress.m_log, log);
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_EQ(messages.Messages()[0].text, "Saving Cancelled");
        EXPECT_EQ(messages.Messages()[0].caption, "TLV32");

        // The half-written picture is dropped; the one that was there stays.
        EXPECT_EQ(ReadFileBytes(path), "an older picture");
    }
    // One older picture per format and nothing else: a leftover from either cancelled write would
    // raise the count.
    EXPECT_EQ(dir.Names().size(), 2u);
    EXPECT_EQ(CSaveProgress::FileNameOf("C:\\tunes\\reel.pcx"), "reel.pcx");
}

TEST(PictureFile, AFailedWriteStopsAtOnce)
{
    const CMonoBitmap bitmap = ScatterBitmap(64, 5, 3);
    struct Case {
        const char* name;
        std::size_t failAfter;
        int writes;  // calls made, the failing one included
        int steps;
    };
    // BMP rows are 8 bytes after a 62-byte header.
    const Case cases[] = {{"in the header", 10, 1, 0}, {"in the third row", 62 + 2 * 8 + 3, 4, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMemorySink sink(c.failAfter);
        CRecordingProgress progress;
        EXPECT_EQ(WriteBmp(bitmap, sink, &progress, "x.bmp"), EPictureResult::WriteFailed);
        EXPECT_EQ(sink.m_calls, c.writes);
        EXPECT_EQ(progress.m_steps, c.steps);
        // A failure in the header comes before any row, so the closing call is checked only when
        // rows were counted.
        if (c.steps > 0) {
            EXPECT_EQ(progress.m_log.back(), "Destroy");
        }
    }
    // The header fits, but a PCX row of eight bytes encodes to at least two, so the second call
    // fails.
    CMemorySink sink(PCX_HEADER_SIZE + 1);
    EXPECT_EQ(WritePcx(bitmap, CPcxScreenInfo{}, sink, nullptr, "x.pcx"), EPictureResult::WriteFailed);
    EXPECT_EQ(sink.m_calls, 2);
}

TEST(PictureFile, ReplacesTheTargetOnlyWithAFinishedFile)
{
    CTempDir dir("replace");
    const std::string path = dir.File("tune.pcx");
    WriteText(path, "an older picture");
    const CMonoBitmap bitmap = ScatterBitmap(2000, 40, 11);

    // Nothing to draw, or nowhere to put it: the old file stays and nothing is added.
    EXPECT_EQ(WritePictureFile(CMonoBitmap(), EPictureFormat::Pcx, path, CPcxScreenInfo{}, nullptr),
              EPictureResult::NoPicture);
    EXPECT_EQ(WritePictureFile(bitmap, EPictureFormat::Pcx, dir.File("missing/tune.pcx"), CPcxScreenInfo{}, nullptr),
              EPictureResult::CreateFailed);
    EXPECT_EQ(ReadFileBytes(path), "an older picture");
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"tune.pcx"});

#ifdef RLIMIT_FSIZE
    // A disk that fills up: the file size limit makes the writes fail for real, once while the bytes go out and
    // once only when the last buffered bytes are flushed.
    struct Full {
        const char* name;
        // Held by reference, so both bitmaps must outlive the loop.
        const CMonoBitmap& bitmap;
        rlim_t limit;
    };
    const CMonoBitmap small = ScatterBitmap(200, 20, 2);
    for (const Full& full : {Full{"while writing", bitmap, 3000}, Full{"at the flush", small, 200}}) {
        SCOPED_TRACE(full.name);
        CMemorySink whole;
        ASSERT_EQ(WritePcx(full.bitmap, CPcxScreenInfo{}, whole, nullptr, path), EPictureResult::Written);
        // Makes sure that the limit really cuts the file short; a picture that fitted would be
        // written without an error.
        ASSERT_GT(whole.m_bytes.size(), full.limit);
        rlimit saved{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets
        // the write return an error instead, so this must come before the limit is lowered.
        auto* previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved;
        // Only the soft limit is lowered, because an unprivileged process can raise it again up to
        // the untouched hard limit.
        limited.rlim_cur = full.limit;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
        const EPictureResult result =
            WritePictureFile(full.bitmap, EPictureFormat::Pcx, path, CPcxScreenInfo{}, nullptr);
        // The limit applies to the whole process, so it is lifted before any check, and before the
        // signal handler is put back.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);
        EXPECT_EQ(result, EPictureResult::WriteFailed);
        EXPECT_EQ(ReadFileBytes(path), "an older picture");
        EXPECT_EQ(dir.Names(), std::vector<std::string>{"tune.pcx"});
    }
#endif

    EXPECT_EQ(WritePictureFile(bitmap, EPictureFormat::Pcx, path, CPcxScreenInfo{}, nullptr), EPictureResult::Written);
    // The same picture written to memory gives the bytes the file must hold, so buffering and
    // replacing may not change, drop or repeat anything.
    CMemorySink expected;
    ASSERT_EQ(WritePcx(bitmap, CPcxScreenInfo{}, expected, nullptr, path), EPictureResult::Written);
    ASSERT_GT(expected.m_bytes.size(), 3000u);
    EXPECT_EQ(ReadFileBytes(path), std::string(expected.m_bytes.begin(), expected.m_bytes.end()));
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"tune.pcx"});
}

TEST(PictureFile, ExportFileRefusesWritesOnceOneHasFailed)
{
    CTempDir dir("file");
    CExportFile file;
    const std::uint8_t byte = 1;
    // With no file created yet, writing and closing both report failure.
    EXPECT_FALSE(file.Write(&byte, 1));
    EXPECT_FALSE(file.Close());
    ASSERT_TRUE(file.Create(dir.File("a.bin")));
    // While the file is open the target does not exist yet; a second create starts over.
    EXPECT_TRUE(file.Write(&byte, 1));
    EXPECT_FALSE(std::filesystem::exists(dir.File("a.bin")));
    // The byte written before belonged to a.bin, which was never closed. It must neither appear
    // under that name nor carry over, so b.bin ends up empty and alone in the folder.
    ASSERT_TRUE(file.Create(dir.File("b.bin")));
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"b.bin"});
    EXPECT_EQ(ReadFileBytes(dir.File("b.bin")), "");
}

}  // namespace
