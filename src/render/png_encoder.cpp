#include "render/png_encoder.h"

#include <zlib.h>

#include <array>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint8_t kFilterNone = 0;
constexpr std::uint8_t kFilterSub = 1;
constexpr std::uint8_t kFilterUp = 2;

void PutUint32(std::string& out, std::uint32_t value)
{
    out += static_cast<char>(value >> 24);
    out += static_cast<char>(value >> 16);
    out += static_cast<char>(value >> 8);
    out += static_cast<char>(value);
}

void PutChunk(std::string& out, const char* type, const std::string& data)
{
    PutUint32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.append(type, 4);
    out += data;
    const auto* bytes = reinterpret_cast<const Bytef*>(out.data() + start);
    PutUint32(out, static_cast<std::uint32_t>(crc32(0L, bytes, static_cast<uInt>(out.size() - start))));
}

// A filtered byte taken as signed, summed over a row: the usual estimate of how well a row compresses.
int Cost(std::uint8_t value) { return std::abs(static_cast<int>(static_cast<std::int8_t>(value))); }

}  // namespace

std::string EncodePng(const CPngFormat& format, const PngRowSource& rows)
{
    if (format.width <= 0 || format.height <= 0 ||
        (format.colour == EPngColour::Palette && (format.palette.empty() || format.palette.size() > 256))) {
        return std::string();
    }
    const int pixelBytes = format.colour == EPngColour::Rgb ? 3 : 1;
    const std::size_t rowBytes = static_cast<std::size_t>(format.width) * static_cast<std::size_t>(pixelBytes);

    std::string out(reinterpret_cast<const char*>(kSignature), sizeof kSignature);
    std::string header;
    PutUint32(header, static_cast<std::uint32_t>(format.width));
    PutUint32(header, static_cast<std::uint32_t>(format.height));
    header += static_cast<char>(8);  // bits a sample
    header += static_cast<char>(format.colour == EPngColour::Grey ? 0 : format.colour == EPngColour::Rgb ? 2 : 3);
    header += std::string(3, '\0');  // deflate, adaptive filtering, not interlaced
    PutChunk(out, "IHDR", header);
    if (format.colour == EPngColour::Palette) {
        std::string palette;
        for (const std::uint32_t colour : format.palette) {
            palette += static_cast<char>(colour >> 16);
            palette += static_cast<char>(colour >> 8);
            palette += static_cast<char>(colour);
        }
        PutChunk(out, "PLTE", palette);
    }

    z_stream stream{};
    if (deflateInit(&stream, format.level) != Z_OK) {
        return std::string();
    }
    std::string compressed;
    std::array<char, 65536> buffer{};
    const auto pump = [&](int flush) {
        do {
            stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
            stream.avail_out = static_cast<uInt>(buffer.size());
            if (deflate(&stream, flush) == Z_STREAM_ERROR) {
                return false;
            }
            compressed.append(buffer.data(), buffer.size() - stream.avail_out);
        } while (stream.avail_out == 0);
        return true;
    };

    std::vector<std::uint8_t> previous(rowBytes, 0);
    std::vector<std::uint8_t> current(rowBytes);
    // The row as it goes into the stream, its filter byte in front.
    std::vector<std::uint8_t> filtered(rowBytes + 1);
    const std::size_t step = static_cast<std::size_t>(pixelBytes);
    bool ok = true;
    for (int y = 0; y < format.height && ok; ++y) {
        rows(y, current.data());
        std::uint8_t filter = kFilterUp;
        std::uint8_t* out = filtered.data() + 1;
        const std::uint8_t* cur = current.data();
        const std::uint8_t* up = previous.data();
        // A row like the one above (white ground, the middle of a staff line) is all zeros by it.
        if (y == 0 || std::memcmp(cur, up, rowBytes) != 0) {
            int costNone = 0;
            int costSub = 0;
            int costUp = 0;
            for (std::size_t i = 0; i < step; ++i) {
                costSub += Cost(cur[i]);
            }
            for (std::size_t i = step; i < rowBytes; ++i) {
                costSub += Cost(static_cast<std::uint8_t>(cur[i] - cur[i - step]));
            }
            for (std::size_t i = 0; i < rowBytes; ++i) {
                costNone += Cost(cur[i]);
                costUp += Cost(static_cast<std::uint8_t>(cur[i] - up[i]));
            }
            filter = costSub < costNone && costSub <= costUp ? kFilterSub : costUp < costNone ? kFilterUp : kFilterNone;
        }
        filtered[0] = filter;
        if (filter == kFilterSub) {
            std::memcpy(out, cur, step);
            for (std::size_t i = step; i < rowBytes; ++i) {
                out[i] = static_cast<std::uint8_t>(cur[i] - cur[i - step]);
            }
        } else if (filter == kFilterUp) {
            for (std::size_t i = 0; i < rowBytes; ++i) {
                out[i] = static_cast<std::uint8_t>(cur[i] - up[i]);
            }
        } else {
            std::memcpy(out, cur, rowBytes);
        }
        stream.next_in = filtered.data();
        stream.avail_in = static_cast<uInt>(filtered.size());
        ok = pump(Z_NO_FLUSH);
        previous.swap(current);
    }
    ok = ok && pump(Z_FINISH);
    deflateEnd(&stream);
    if (!ok) {
        return std::string();
    }
    PutChunk(out, "IDAT", compressed);
    PutChunk(out, "IEND", std::string());
    return out;
}
