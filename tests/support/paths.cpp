/*
 * Joins relative names to folders fixed at compile time, reads whole files as bytes, and compares
 * produced text with stored golden files or rewrites them on request.
 */
#include "support/paths.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

std::string SourcePath(const std::string& relative) { return std::string(TLV_SOURCE_DIR) + "/" + relative; }
std::string BinaryPath(const std::string& relative) { return std::string(TLV_BINARY_DIR) + "/" + relative; }

std::string ShippedSettingsPath() { return BinaryPath("data/TLV32.INI"); }
std::string TestDataPath(const std::string& relative) { return std::string(TLV_TEST_DATA_DIR) + "/" + relative; }
std::string GoldenPath(const std::string& relative) { return std::string(TLV_GOLDEN_DIR) + "/" + relative; }

std::string ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string CompareWithGolden(const std::string& relative, const std::string& actual)
{
    const std::string path = GoldenPath(relative);
    const char* update = std::getenv("UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        std::ofstream out(path, std::ios::binary);
        out << actual;
        return out ? std::string() : "could not write " + path;
    }
    // ReadFileBytes gives an empty string for a file it cannot open, so this separate probe tells
    // a missing golden file from an empty one.
    std::ifstream probe(path, std::ios::binary);
    if (!probe) {
        return "missing golden file " + path + " (run with UPDATE_GOLDEN=1 to create it)";
    }
    const std::string expected = ReadFileBytes(path);
    if (expected == actual) {
        return std::string();
    }
    std::size_t line = 1;
    std::size_t i = 0;
    while (i < expected.size() && i < actual.size() && expected[i] == actual[i]) {
        if (expected[i] == '\n') {
            ++line;
        }
        ++i;
    }
    return "differs from " + path + " at line " + std::to_string(line);
}
