#pragma once

#include <cstddef>
#include <cstdint>

// Where the file writers put their bytes: a file on disk, or memory in tests.
class CByteSink {
public:
    virtual ~CByteSink() = default;
    // False when not every byte could be written.
    virtual bool Write(const std::uint8_t* data, std::size_t size) = 0;
};
