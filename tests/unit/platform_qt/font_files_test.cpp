/*
 * Checks that loading a folder registers the usable font files in it and reports their faces, and
 * that the font table turns down a request when the font system would answer with an unrelated
 * face.
 */
#include "platform/qt/font_files.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/qt/qt_font.h"
#include "platform/qt/qt_font_table.h"
#include "qt_test_fonts.h"

TEST(FontFiles, LoadsEveryFontOfTheFolderAndSkipsOthers)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QFile::copy(kSansFile, dir.filePath("sans.ttf")));
    // broken.ttf has a font's extension but no font inside, and sans.txt is a real font under
    // another extension. Neither may add a face, so one name is expected.
    QFile junk(dir.filePath("broken.ttf"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a font");
    junk.close();
    ASSERT_TRUE(QFile::copy(kSansFile, dir.filePath("sans.txt")));

    const std::vector<std::string> expected{kSans};
    EXPECT_EQ(LoadFontFiles(dir.path()), expected);
    // A second load reports the same faces without registering the file again.
    EXPECT_EQ(LoadFontFiles(dir.path()), expected);
    EXPECT_TRUE(LoadFontFiles(dir.filePath("no such folder")).empty());
}

TEST(FontFiles, OnlyTheFaceItselfOrAMetricTwinIsAccepted)
{
    struct Case {
        const char* face;
        bool made;
        const char* resolved;
    };
    const Case cases[] = {
        {kSans, true, kSans},
        {"dejavu sans", true, kSans},
        {kTimes, true, "Liberation Serif"},
        {"Liberation Serif", true, "Liberation Serif"},
        // The font system offers a default face for anything; a music face must never be replaced.
        {"TLV9", false, ""},
        {"Times New Roman Extra", false, ""},
        {"", false, ""},
    };
    CQtFontTable table;
    for (const Case& c : cases) {
        const FontHandle font = table.Create(Desc(c.face, 40));
        EXPECT_EQ(font != 0, c.made) << c.face;
        // A refused request yields handle 0, so the resolved family is looked up just for fonts
        // that were made.
        if (font != 0) {
            EXPECT_EQ(table.Find(font)->ResolvedFamily().toStdString(), c.resolved) << c.face;
        }
    }
    EXPECT_FALSE(IsAcceptedFace("Arial", "DejaVu Sans"));
    EXPECT_TRUE(IsAcceptedFace("Arial", "Liberation Sans"));
}
