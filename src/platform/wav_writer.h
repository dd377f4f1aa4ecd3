#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

inline constexpr int WAV_SAMPLE_RATE = 44100;
inline constexpr int WAV_CHANNELS = 2;

// Writes 16-bit PCM stereo WAV files at 44100 Hz, streaming: the sizes in the header are filled
// in by Close.
class CWavWriter {
public:
    CWavWriter() = default;
    ~CWavWriter();
    CWavWriter(const CWavWriter&) = delete;
    CWavWriter& operator=(const CWavWriter&) = delete;

    // False with the system's reason in error when the file cannot be created.
    bool Open(const std::string& path, std::string& error);
    // Interleaved left/right samples, frames pairs of them.
    bool Write(const std::int16_t* interleaved, std::size_t frames);
    // Completes the header and puts the file in place of the target. False (with error) when any
    // write failed; the target then keeps what it had. Destroying an open writer also keeps it.
    bool Close(std::string& error);

    std::uint64_t FramesWritten() const { return m_frames; }

private:
    bool WriteHeader(std::uint32_t dataBytes);

    std::FILE* m_file = nullptr;
    std::string m_path;
    std::string m_workPath;
    std::uint64_t m_frames = 0;
    bool m_failed = false;
    int m_errno = 0;
};

// Float samples in -1 .. 1 to 16-bit, rounded to nearest and clipped: the same input gives the same bytes.
std::int16_t FloatToPcm16(float sample);
