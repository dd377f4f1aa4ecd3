#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "export/byte_sink.h"
#include "export/export_progress.h"
#include "export/mono_bitmap.h"

// The header fields of a file written out one after another, so an expected header reads field by field.
inline std::vector<std::uint8_t> Flatten(const std::vector<std::vector<std::uint8_t>>& fields)
{
    std::vector<std::uint8_t> all;
    for (const std::vector<std::uint8_t>& field : fields) {
        all.insert(all.end(), field.begin(), field.end());
    }
    return all;
}

// A bitmap drawn in text: '#' black, anything else white, one string per row.
inline CMonoBitmap BitmapFromArt(const std::vector<std::string>& rows)
{
    CMonoBitmap bitmap(static_cast<int>(rows.front().size()), static_cast<int>(rows.size()));
    for (int y = 0; y < bitmap.Height(); ++y) {
        for (int x = 0; x < bitmap.Width(); ++x) {
            bitmap.SetPixel(x, y, rows[y][x] != '#');
        }
    }
    return bitmap;
}

// A pattern with runs of every length and bytes of every value, the same on every run.
inline CMonoBitmap ScatterBitmap(int width, int height, std::uint32_t seed)
{
    CMonoBitmap bitmap(width, height);
    std::uint32_t state = seed;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            // Long white stretches between the speckles make runs well over 63 bytes on wide rows.
            const bool speckled = ((x / 200) + y) % 2 == 0;
            bitmap.SetPixel(x, y, !(speckled && (state >> 28) < 7));
        }
    }
    return bitmap;
}

class CMemorySink : public CByteSink {
public:
    // Fails the write that would take the total past failAfter bytes, and every write after it.
    explicit CMemorySink(std::size_t failAfter = SIZE_MAX) : m_failAfter(failAfter) {}
    bool Write(const std::uint8_t* data, std::size_t size) override
    {
        ++m_calls;
        if (m_failed || m_bytes.size() + size > m_failAfter) {
            m_failed = true;
            return false;
        }
        m_bytes.insert(m_bytes.end(), data, data + size);
        return true;
    }
    std::vector<std::uint8_t> m_bytes;
    int m_calls = 0;

private:
    std::size_t m_failAfter;
    bool m_failed = false;
};

// Records the calls as text lines and cancels at a chosen step.
class CRecordingProgress : public CExportProgress {
public:
    explicit CRecordingProgress(int cancelAtStep = -1) : m_cancelAtStep(cancelAtStep) {}
    void Create(const std::string& title) override { m_log.push_back("Create " + title); }
    void SetRange(int lower, int upper, int step) override
    {
        m_log.push_back("SetRange " + std::to_string(lower) + " " + std::to_string(upper) + " " + std::to_string(step));
    }
    void SetText(const std::string& text) override { m_log.push_back("SetText " + text); }
    void StepIt() override
    {
        ++m_steps;
        m_log.push_back("StepIt");
    }
    void PeekAndPump(bool cancelOnEsc) override
    {
        m_log.push_back(cancelOnEsc ? "Pump esc" : "Pump");
        if (m_steps == m_cancelAtStep) {
            m_cancelled = true;
        }
    }
    bool Cancelled() const override { return m_cancelled; }
    void Destroy() override { m_log.push_back("Destroy"); }

    std::vector<std::string> m_log;
    int m_steps = 0;

private:
    int m_cancelAtStep;
    bool m_cancelled = false;
};

// A fresh folder for one test, removed afterwards.
class CTempDir {
public:
    explicit CTempDir(const std::string& name)
        : m_path(std::filesystem::temp_directory_path() /
                 ("tlv_export_" + name + "_" + std::to_string(static_cast<long>(getpid()))))
    {
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~CTempDir()
    {
        std::error_code error;
        std::filesystem::remove_all(m_path, error);
    }
    std::string File(const std::string& name) const { return (m_path / name).string(); }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_path)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

private:
    std::filesystem::path m_path;
};
