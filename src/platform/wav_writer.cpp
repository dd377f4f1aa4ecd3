/*
 * Streams 16-bit stereo samples into a working file and turns it into the target only when all has
 * succeeded. Open writes a header with zero sizes, Write appends sample data after it, and Close
 * goes back to fill in the sizes, then closes and renames. The first failure is kept in m_failed
 * and m_errno, which makes later writes refuse and has Close delete the working file and report
 * the reason.
 */
#include "platform/wav_writer.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

constexpr std::uint32_t HEADER_BYTES = 44;
// Names tried beside the target; each is opened exclusively, so two renders never share one.
constexpr int WORK_NAME_TRIES = 100;
constexpr std::uint32_t BYTES_PER_FRAME = WAV_CHANNELS * 2;
// A RIFF file counts its size in 32 bits.
constexpr std::uint64_t MAX_DATA_BYTES = std::numeric_limits<std::uint32_t>::max() - HEADER_BYTES;

void PutLe16(unsigned char* at, std::uint16_t value)
{
    at[0] = static_cast<unsigned char>(value & 0xFF);
    at[1] = static_cast<unsigned char>(value >> 8);
}

void PutLe32(unsigned char* at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<unsigned char>((value >> (8 * i)) & 0xFF);
    }
}

}  // namespace

std::int16_t FloatToPcm16(float sample)
{
    // NaN fails both range tests below and would reach lround, whose result for it is unspecified.
    if (std::isnan(sample)) {
        return 0;
    }
    // 0.5 becomes 16384 and -1.0 exactly -32768, while 1.0 becomes 32768, one more than fits, and
    // is clipped to 32767.
    const float scaled = sample * 32768.0f;
    if (scaled >= 32767.0f) {
        return 32767;
    }
    if (scaled <= -32768.0f) {
        return -32768;
    }
    return static_cast<std::int16_t>(std::lround(scaled));
}

CWavWriter::~CWavWriter()
{
    // A render abandoned before Close leaves the target as it was.
    if (m_file != nullptr) {
        std::fclose(m_file);
        m_file = nullptr;
        std::remove(m_workPath.c_str());
    }
}

bool CWavWriter::Open(const std::string& path, std::string& error)
{
    if (m_file != nullptr) {
        error = "a WAV file is already open";
        return false;
    }
    // The samples go to a fresh file beside the target, renamed over it by Close: a render that
    // stops part way never leaves a target whose header claims no data.
    int reason = EEXIST;
    // Only a name already taken leads to another try; a different error, such as a missing
    // directory, ends the loop at once and is the one reported.
    for (int i = 0; i < WORK_NAME_TRIES && m_file == nullptr && reason == EEXIST; ++i) {
        m_workPath = path + ".~" + std::to_string(i);
        errno = 0;
        m_file = std::fopen(m_workPath.c_str(), "wbx");
        reason = errno;
    }
    if (m_file == nullptr) {
        error = "cannot write \"" + path + "\": " + std::strerror(reason != 0 ? reason : EEXIST);
        return false;
    }
    m_path = path;
    m_frames = 0;
    m_failed = false;
    m_errno = 0;
    // This header holds the first 44 bytes, so that the samples land behind it and Close can
    // overwrite it in place.
    if (!WriteHeader(0)) {
        Close(error);
        return false;
    }
    return true;
}

bool CWavWriter::WriteHeader(std::uint32_t dataBytes)
{
    unsigned char header[HEADER_BYTES];
    std::memcpy(header, "RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 1000 frames give 4000 data bytes and a size
    // of 4036.
    PutLe32(header + 4, 36 + dataBytes);
    std::memcpy(header + 8, "WAVEfmt ", 8);
    PutLe32(header + 16, 16);
    PutLe16(header + 20, 1);
    PutLe16(header + 22, WAV_CHANNELS);
    PutLe32(header + 24, WAV_SAMPLE_RATE);
    PutLe32(header + 28, WAV_SAMPLE_RATE * BYTES_PER_FRAME);
    PutLe16(header + 32, BYTES_PER_FRAME);
    PutLe16(header + 34, 16);
    std::memcpy(header + 36, "data", 4);
    PutLe32(header + 40, dataBytes);
    if (std::fwrite(header, 1, sizeof header, m_file) != sizeof header) {
        m_failed = true;
        m_errno = errno;
        return false;
    }
    return true;
}

bool CWavWriter::Write(const std::int16_t* interleaved, std::size_t frames)
{
    if (m_file == nullptr || m_failed) {
        return false;
    }
    // Checked before anything is written, so a block that would pass the limit is refused whole,
    // and the render then fails in Close.
    if ((m_frames + frames) * BYTES_PER_FRAME > MAX_DATA_BYTES) {
        m_failed = true;
        m_errno = EFBIG;
        return false;
    }
    // Holds 2048 samples, so 2500 frames (5000 samples) go out as 2048, 2048 and 904.
    unsigned char buffer[4096];
    std::size_t done = 0;
    const std::size_t samples = frames * WAV_CHANNELS;
    while (done < samples) {
        std::size_t count = 0;
        for (; count < sizeof buffer / 2 && done < samples; ++count, ++done) {
            PutLe16(buffer + 2 * count, static_cast<std::uint16_t>(interleaved[done]));
        }
        if (std::fwrite(buffer, 2, count, m_file) != count) {
            m_failed = true;
            m_errno = errno;
            return false;
        }
    }
    m_frames += frames;
    return true;
}

bool CWavWriter::Close(std::string& error)
{
    // With no file open, error stays untouched and the result repeats how the last render ended.
    if (m_file == nullptr) {
        return !m_failed;
    }
    if (!m_failed) {
        if (std::fseek(m_file, 0, SEEK_SET) != 0 ||
            !WriteHeader(static_cast<std::uint32_t>(m_frames * BYTES_PER_FRAME))) {
            m_failed = true;
            m_errno = errno;
        }
    }
    // Closing flushes what is still buffered, so a full disk may show only here; an earlier
    // failure keeps its own error number.
    if (std::fclose(m_file) != 0 && !m_failed) {
        m_failed = true;
        m_errno = errno;
    }
    m_file = nullptr;
    if (!m_failed && std::rename(m_workPath.c_str(), m_path.c_str()) != 0) {
        m_failed = true;
        m_errno = errno;
    }
    if (m_failed) {
        error = "cannot write \"" + m_path + "\": " + std::strerror(m_errno != 0 ? m_errno : EIO);
        std::remove(m_workPath.c_str());
        return false;
    }
    return true;
}
