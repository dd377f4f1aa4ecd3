#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QByteArray>
#include <QImage>

#include "export/pcx_writer.h"
#include "export/picture_result.h"
#include "platform/geometry.h"
#include "platform/qt/qt_surface.h"
#include "render/score_picture.h"
#include "render/symbol_drawing.h"

class CExportProgress;
class CMonoBitmap;
class CTune;

// The picture file kinds: the two-colour PCX and BMP of the music view's Save As Image, and full
// colour PNG, SVG and PDF.
enum class EImageFormat { Pcx, Bmp, Png, Svg, Pdf };

// By the text after the path's last dot, in any case: png, svg, pdf, bmp; every other name is PCX.
EImageFormat ImageFormatForPath(const std::string& path);

// The layout drawn on a white ground of the extent, every colour but white turned black. Empty when
// the raster cannot be had.
CMonoBitmap RenderMonoPicture(const CScorePicture& picture);

// The layout in its own colours on white, smoothed, inside the margin. Null when the image cannot be had.
QImage RenderColourPicture(const CScorePicture& picture);

// The engraving as the music view copies it: a picture and a drawing of the extent exactly, drawn
// with the view's own surface options; the drawing has the title.
struct CClipboardPicture {
    QImage image;
    QByteArray png;
    QByteArray svg;
};
CClipboardPicture RenderClipboardPicture(const CScorePicture& picture, const CQtSurfaceOptions& options,
                                         const QString& title);

// The screen the pictures are made for, as the PCX header records it.
CPcxScreenInfo CurrentScreenInfo();

// Makes the picture and writes it in the format the path asks for. The target is replaced only by a
// finished file; Cancel leaves it as it was. progress counts the rows of PCX and BMP and may be null.
EPictureResult ExportScorePicture(const CScorePicture& picture, const std::string& path, const CPcxScreenInfo& screen,
                                  CExportProgress* progress);
