#include "render/raster_png.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "render/png_encoder.h"
#include "render/raster_surface.h"

namespace {

constexpr std::size_t kMaxPaletteColours = 256;
// No colour of three bytes has this value: the slot is free.
constexpr std::uint32_t kFree = 0xFFFFFFFFu;

std::uint32_t ColourAt(const std::uint8_t* pixel)
{
    return (std::uint32_t{pixel[0]} << 16) | (std::uint32_t{pixel[1]} << 8) | pixel[2];
}

// The colours of a picture in a small open table: a page has long runs of one colour and few colours.
class CColourTable {
public:
    static constexpr std::size_t kSlots = 1024;

    CColourTable() { m_seen.fill(kFree); }

    // False once the table is full.
    bool Add(std::uint32_t colour)
    {
        std::size_t slot = Slot(colour);
        while (m_seen[slot] != kFree && m_seen[slot] != colour) {
            slot = (slot + 1) % kSlots;
        }
        if (m_seen[slot] == kFree) {
            if (m_colours.size() >= kMaxPaletteColours) {
                return false;
            }
            m_seen[slot] = colour;
            m_index[slot] = static_cast<std::uint8_t>(m_colours.size());
            m_colours.push_back(colour);
            const std::uint32_t red = colour >> 16;
            m_grey = m_grey && red == ((colour >> 8) & 0xFF) && red == (colour & 0xFF);
        }
        return true;
    }
    // The palette index of a colour that was added.
    std::uint8_t Index(std::uint32_t colour) const
    {
        std::size_t slot = Slot(colour);
        while (m_seen[slot] != colour) {
            slot = (slot + 1) % kSlots;
        }
        return m_index[slot];
    }
    bool Grey() const { return m_grey; }
    const std::vector<std::uint32_t>& Colours() const { return m_colours; }

private:
    static std::size_t Slot(std::uint32_t colour) { return (colour * 2654435761u) % kSlots; }

    std::array<std::uint32_t, kSlots> m_seen{};
    std::array<std::uint8_t, kSlots> m_index{};
    std::vector<std::uint32_t> m_colours;
    bool m_grey = true;
};

// Every colour of the raster, unless there are more than a palette holds.
std::optional<CColourTable> CollectColours(const CRasterSurface& raster)
{
    CColourTable table;
    std::uint32_t last = kFree;
    for (int y = 0; y < raster.Height(); ++y) {
        const std::uint8_t* pixel = raster.Row(y);
        for (int x = 0; x < raster.Width(); ++x, pixel += 3) {
            const std::uint32_t colour = ColourAt(pixel);
            if (colour != last) {
                last = colour;
                if (!table.Add(colour)) {
                    return std::nullopt;
                }
            }
        }
    }
    return table;
}

}  // namespace

std::string EncodeRasterPng(const CRasterSurface& raster, int level)
{
    if (raster.IsEmpty()) {
        return std::string();
    }
    const std::optional<CColourTable> colours = CollectColours(raster);
    CPngFormat format;
    format.width = raster.Width();
    format.height = raster.Height();
    format.level = level;
    const int width = format.width;
    PngRowSource rows;
    if (colours && colours->Grey()) {
        format.colour = EPngColour::Grey;
        rows = [&raster, width](int y, std::uint8_t* row) {
            const std::uint8_t* pixel = raster.Row(y);
            for (int x = 0; x < width; ++x, pixel += 3) {
                row[x] = pixel[0];
            }
        };
    } else if (colours) {
        format.colour = EPngColour::Palette;
        format.palette = colours->Colours();
        rows = [&raster, &colours, width](int y, std::uint8_t* row) {
            const std::uint8_t* pixel = raster.Row(y);
            std::uint32_t last = ColourAt(pixel);
            std::uint8_t index = colours->Index(last);
            for (int x = 0; x < width; ++x, pixel += 3) {
                const std::uint32_t colour = ColourAt(pixel);
                if (colour != last) {
                    last = colour;
                    index = colours->Index(colour);
                }
                row[x] = index;
            }
        };
    } else {
        format.colour = EPngColour::Rgb;
        rows = [&raster](int y, std::uint8_t* row) {
            std::memcpy(row, raster.Row(y), static_cast<std::size_t>(raster.Width()) * 3);
        };
    }
    return EncodePng(format, rows);
}
