#pragma once

#include <string>
#include <string_view>

#include "export/pcx_writer.h"
#include "export/picture_result.h"

class CExportProgress;
class CMonoBitmap;

enum class EPictureFormat { Pcx, Bmp };

// BMP when the text after the path's last dot is "bmp" in any case, PCX for every other name.
EPictureFormat PictureFormatForPath(const std::string& path);

// Writes the bytes of a finished picture to path, replacing the target only once all are written.
EPictureResult WritePictureBytes(std::string_view bytes, const std::string& path);

// Writes the raster to path in the format. The target is replaced only by a finished file; Cancel and every
// failure leave it as it was. screen is used by PCX only; progress may be
// null.
EPictureResult WritePictureFile(const CMonoBitmap& bitmap, EPictureFormat format, const std::string& path,
                                const CPcxScreenInfo& screen, CExportProgress* progress);
