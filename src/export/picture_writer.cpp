#include "export/picture_writer.h"

#include <cctype>

#include "export/bmp_writer.h"
#include "export/export_file.h"
#include "export/mono_bitmap.h"

EPictureFormat PictureFormatForPath(const std::string& path)
{
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos) {
        return EPictureFormat::Pcx;
    }
    std::string extension = path.substr(dot + 1);
    for (char& c : extension) {
        // The cast matters: toupper is undefined for a negative char, which a non-ASCII letter can
        // be.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return extension == "BMP" ? EPictureFormat::Bmp : EPictureFormat::Pcx;
}

EPictureResult WritePictureFile(const CMonoBitmap& bitmap, EPictureFormat format, const std::string& path,
                                const CPcxScreenInfo& screen, CExportProgress* progress)
{
    // Tested before Create, so a raster the format cannot hold causes no file to be made.
    const bool fits = format == EPictureFormat::Bmp ? BmpCanHold(bitmap) : PcxCanHold(bitmap);
    if (!fits) {
        return EPictureResult::NoPicture;
    }
    CExportFile file;
    if (!file.Create(path)) {
        return EPictureResult::CreateFailed;
    }
    const EPictureResult result = format == EPictureFormat::Bmp ? WriteBmp(bitmap, file, progress, path)
                                                                : WritePcx(bitmap, screen, file, progress, path);
    switch (result) {
        case EPictureResult::Written:
            // Written is not final until Close has put the file in place.
            return file.Close() ? EPictureResult::Written : EPictureResult::WriteFailed;
        default:
            // Cancel too: half a picture is of no use, and the picture that was there before is kept.
            file.Discard();
            return result;
    }
}

EPictureResult WritePictureBytes(std::string_view bytes, const std::string& path)
{
    CExportFile file;
    if (!file.Create(path)) {
        return EPictureResult::CreateFailed;
    }
    if (!file.Write(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()) || !file.Close()) {
        return EPictureResult::WriteFailed;
    }
    return EPictureResult::Written;
}
