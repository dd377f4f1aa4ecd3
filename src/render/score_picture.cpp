#include "render/score_picture.h"

#include "model/text_item.h"
#include "model/tune.h"
#include "render/score_drawing.h"
#include "render/svg_surface.h"

namespace {

std::string Utf8FromLatin1(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto code = static_cast<unsigned char>(c);
        if (code < 0x80) {
            out += c;
        } else {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return out;
}

}  // namespace

std::string PictureTitle(const CScorePicture& picture, const std::string& path)
{
    for (const auto& tune : *picture.tunes) {
        for (const auto& item : tune->GetTextItems()) {
            if (item->GetType() == 'T' && !item->GetText().empty()) {
                return Utf8FromLatin1(item->GetText());
            }
        }
    }
    std::string name = path.substr(path.find_last_of('/') + 1);
    return name.substr(0, name.rfind('.'));
}

std::string RenderSvgPicture(const CScorePicture& picture, CDrawingContext& measure, const COutlineFonts& fonts,
                             const std::string& title)
{
    CSvgSurface surface(measure, fonts, true, CPoint{kPictureMarginPixels, kPictureMarginPixels});
    DrawScore(surface, *picture.tunes, picture.style);
    return surface.Document(picture.extent.cx + 2 * kPictureMarginPixels, picture.extent.cy + 2 * kPictureMarginPixels,
                            kPicturePixelsPerInch, title);
}
