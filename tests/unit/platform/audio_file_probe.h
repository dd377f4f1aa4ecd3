#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

// Reads WAV files back through sox, a reader of its own, so that a fault in our writer shows.

// Standard output of the command, with its standard error unless keepErrorsApart.
inline std::string RunCommand(const std::string& command, bool keepErrorsApart = false)
{
    std::string output;
    std::FILE* pipe = popen((command + (keepErrorsApart ? " 2>/dev/null" : " 2>&1")).c_str(), "r");
    if (pipe == nullptr) {
        return output;
    }
    char buffer[4096];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        output.append(buffer, count);
    }
    pclose(pipe);
    return output;
}

// A value of `sox FILE -n [trim START LENGTH] stat`, such as "Maximum amplitude"; -1 when missing.
inline double SoxStat(const std::string& path, const std::string& name, const std::string& trim = std::string())
{
    const std::string output = RunCommand("sox '" + path + "' -n " + trim + " stat");
    const std::size_t at = output.find(name + ":");
    if (at == std::string::npos) {
        return -1.0;
    }
    return std::strtod(output.c_str() + at + name.size() + 1, nullptr);
}

inline std::string SoxInfo(const std::string& path, const std::string& option)
{
    std::string text = RunCommand("sox --i " + option + " '" + path + "'");
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    return text;
}

// The left channel's samples as sox decodes them.
inline std::vector<std::int16_t> SoxLeftSamples(const std::string& path)
{
    const std::string raw = RunCommand("sox '" + path + "' -t raw -e signed-integer -b 16 -L - remix 1", true);
    std::vector<std::int16_t> samples(raw.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const auto low = static_cast<unsigned char>(raw[2 * i]);
        const auto high = static_cast<unsigned char>(raw[2 * i + 1]);
        samples[i] = static_cast<std::int16_t>(low | (high << 8));
    }
    return samples;
}

inline std::string TempAudioPath(const std::string& name)
{
    const char* folder = std::getenv("TMPDIR");
    return std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/tlv_" + std::to_string(getpid()) +
           "_" + name;
}
