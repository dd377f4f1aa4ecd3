#pragma once

#include <functional>
#include <string>

#include "export/picture_result.h"
#include "platform/qt/qt_surface.h"
#include "render/score_picture.h"

class QByteArray;
class QImage;
class QPageLayout;
class QPdfWriter;
class QString;

// A surface that draws as the music view does on screen, whatever the device: screen resolution,
// not printing, no margins.
CQtSurfaceOptions PictureSurfaceOptions();

// One page of exactly the given size in picture pixels and a white margin around it, so that nothing
// is cut or scaled; drawing starts inside the margin.
QPageLayout ExactPictureLayout(int width, int height, int margin = 0);

// Writes the bytes to path; the target is replaced only by a finished file.
EPictureResult WritePictureBytes(const QByteArray& bytes, const std::string& path);
// The image encoded as PNG in the smallest exact form (grey or palette when the pixels allow),
// written to path.
EPictureResult WritePngPicture(const QImage& image, const std::string& path);
// A PDF of picture pixels that starts with a page of firstPage and gets the rest of its pages from
// draw, written to path. NoPicture when nothing can be drawn on the writer.
EPictureResult WritePdfPicture(const QString& title, const QPageLayout& firstPage,
                               const std::function<void(QPdfWriter&, CDrawingContext&)>& draw, const std::string& path);
