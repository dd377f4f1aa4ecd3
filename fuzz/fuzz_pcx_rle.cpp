// Round trip of the PCX row coder: any rows, encoded one by one, must decode to themselves with a decoder that
// knows only the file format, and every row's code must end exactly where the row does.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "export/pcx_writer.h"

namespace {

// Decodes one row of length bytes from code; false when the code is not a valid row of that length.
bool DecodeRow(const std::uint8_t* code, std::size_t codeSize, std::size_t length, std::vector<std::uint8_t>& row,
               std::size_t& used)
{
    row.clear();
    std::size_t i = 0;
    while (row.size() < length) {
        if (i >= codeSize) {
            return false;
        }
        const std::uint8_t b = code[i++];
        if ((b & 0xC0) == 0xC0) {
            const std::size_t count = b & 0x3F;
            if (count == 0 || i >= codeSize || row.size() + count > length) {
                return false;
            }
            row.insert(row.end(), count, code[i++]);
        } else {
            row.push_back(b);
        }
    }
    used = i;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) {
        return 0;
    }
    // The first byte picks the row length (1 .. 256); the rest are the rows, the last one shorter.
    const std::size_t length = static_cast<std::size_t>(data[0]) + 1;
    const std::uint8_t* bytes = data + 1;
    const std::size_t count = size - 1;

    std::vector<std::uint8_t> code;
    std::vector<std::size_t> rowLengths;
    std::vector<std::uint8_t> out(2 * length);
    for (std::size_t start = 0; start < count; start += length) {
        const std::size_t n = count - start < length ? count - start : length;
        const std::size_t written = EncodePcxRow(std::span(bytes + start, n), out.data());
        if (written > 2 * n) {
            std::abort();
        }
        code.insert(code.end(), out.begin(), out.begin() + static_cast<std::ptrdiff_t>(written));
        rowLengths.push_back(n);
    }

    std::size_t at = 0;
    std::size_t start = 0;
    std::vector<std::uint8_t> row;
    for (const std::size_t n : rowLengths) {
        std::size_t used = 0;
        if (!DecodeRow(code.data() + at, code.size() - at, n, row, used)) {
            std::abort();
        }
        for (std::size_t i = 0; i < n; ++i) {
            if (row[i] != bytes[start + i]) {
                std::abort();
            }
        }
        at += used;
        start += n;
    }
    if (at != code.size()) {
        std::abort();
    }
    return 0;
}
