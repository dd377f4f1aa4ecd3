#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "render/png_encoder.h"

class CRasterSurface;

// zlib's level for PNG pictures, measured on a page of music (the four-part march, 905 x 1320 grey,
// encoding alone): level 1 53 kB in 3.8 ms, 3 50 kB in 4.0 ms, 4 45 kB in 8.0 ms, 6 42 kB in 11 ms,
// 9 39 kB in 90 ms. Past 3 every kilobyte saved costs about a millisecond.
inline constexpr int kPicturePngLevel = 3;

// The colours of a picture in a small open table: a page has long runs of one colour and few colours.
class CPngColourTable {
public:
    static constexpr std::size_t kSlots = 1024;
    static constexpr std::size_t kMaxColours = 256;
    // No colour of three bytes has this value: the slot is free.
    static constexpr std::uint32_t kFree = 0xFFFFFFFFu;

    CPngColourTable() { m_seen.fill(kFree); }

    // Adds a colour 0xRRGGBB; false once the table is full.
    bool Add(std::uint32_t colour)
    {
        std::size_t slot = Slot(colour);
        while (m_seen[slot] != kFree && m_seen[slot] != colour) {
            slot = (slot + 1) % kSlots;
        }
        if (m_seen[slot] == kFree) {
            if (m_colours.size() >= kMaxColours) {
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

// The picture as a PNG file in the smallest exact form its pixels allow: 8-bit grey when every pixel
// is a grey, a palette when there are no more than 256 colours (in the order they first appear, row by
// row), else RGB. colourAt(x, y) gives each pixel as 0xRRGGBB; level is zlib's, 1 to 9.
template <class TColourAt>
std::string EncodeSmallestPng(int width, int height, int level, const TColourAt& colourAt)
{
    std::optional<CPngColourTable> colours(std::in_place);
    std::uint32_t last = CPngColourTable::kFree;
    for (int y = 0; y < height && colours; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t colour = colourAt(x, y);
            if (colour != last) {
                last = colour;
                if (!colours->Add(colour)) {
                    colours.reset();
                    break;
                }
            }
        }
    }
    CPngFormat format;
    format.width = width;
    format.height = height;
    format.level = level;
    PngRowSource rows;
    if (colours && colours->Grey()) {
        format.colour = EPngColour::Grey;
        rows = [&colourAt, width](int y, std::uint8_t* row) {
            for (int x = 0; x < width; ++x) {
                row[x] = static_cast<std::uint8_t>(colourAt(x, y) & 0xFF);
            }
        };
    } else if (colours) {
        format.colour = EPngColour::Palette;
        format.palette = colours->Colours();
        rows = [&colourAt, &colours, width](int y, std::uint8_t* row) {
            std::uint32_t previous = colourAt(0, y);
            std::uint8_t index = colours->Index(previous);
            for (int x = 0; x < width; ++x) {
                const std::uint32_t colour = colourAt(x, y);
                if (colour != previous) {
                    previous = colour;
                    index = colours->Index(colour);
                }
                row[x] = index;
            }
        };
    } else {
        format.colour = EPngColour::Rgb;
        rows = [&colourAt, width](int y, std::uint8_t* row) {
            for (int x = 0; x < width; ++x) {
                const std::uint32_t colour = colourAt(x, y);
                *row++ = static_cast<std::uint8_t>(colour >> 16);
                *row++ = static_cast<std::uint8_t>(colour >> 8);
                *row++ = static_cast<std::uint8_t>(colour);
            }
        };
    }
    return EncodePng(format, rows);
}

// The raster in the smallest exact form (see EncodeSmallestPng). Empty for an empty raster.
std::string EncodeRasterPng(const CRasterSurface& raster, int level);
