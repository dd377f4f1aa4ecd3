#pragma once

#include <memory>

class QGuiApplication;

// Fonts and paint devices need an application object. A program without windows (the command line)
// gets one on the offscreen platform for as long as this object lives; when the program already has
// an application object, that one is used and kept.
class COffscreenGui {
public:
    COffscreenGui();
    ~COffscreenGui();
    COffscreenGui(const COffscreenGui&) = delete;
    COffscreenGui& operator=(const COffscreenGui&) = delete;

    // False when there is no application object that can draw.
    bool IsReady() const;

private:
    std::unique_ptr<QGuiApplication> m_application;
};

// Registers the music fonts shipped beside the executable. True when TLV1 .. TLV8 are all there.
// Needs an application object.
bool LoadMusicFontsBesideProgram();
