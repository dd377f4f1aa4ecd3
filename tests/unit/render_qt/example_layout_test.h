#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "language/symbol_dictionary.h"
#include "platform/edit_buffer.h"
#include "platform/messages.h"
#include "platform/qt/qt_surface.h"
#include "render/music_view_core.h"
#include "render/score_picture.h"
#include "support/paths.h"
#include "unit/export/picture_test_support.h"
#include "unit/render_qt/shipped_data.h"

// The example tune laid out on the shipped fonts and dictionary, as the music view shows it at zoom 100.
class ExampleLayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CScopedMessageSink scope(&m_messages);
        if (const std::string missing = LoadShippedFontsAndDictionary(m_dictionary); !missing.empty()) {
            GTEST_SKIP() << missing;
        }
        m_surface = std::make_unique<CQtSurface>(nullptr);
        m_scriptView = std::make_unique<CPlainEditBuffer>(ReadFileBytes(SourcePath("examples/the_heather_road.tvs")));
        m_view = std::make_unique<CMusicViewCore>(*m_scriptView, *m_surface, m_dictionary);
        m_view->FirstUpdate(false);
        ASSERT_FALSE(m_view->ScreenTunes().empty());
    }

    void TearDown() override
    {
        m_view.reset();
        m_surface.reset();
    }

    CScorePicture Picture() const
    {
        CScorePicture picture;
        picture.tunes = &m_view->ScreenTunes();
        picture.extent = m_view->Extent();
        picture.style.hiliteColour = RGB(255, 0, 0);
        return picture;
    }

    CCapturingMessageSink m_messages;
    CSymbolDictionary m_dictionary;
    std::unique_ptr<CQtSurface> m_surface;
    std::unique_ptr<CPlainEditBuffer> m_scriptView;
    std::unique_ptr<CMusicViewCore> m_view;
};
