#pragma once

#include <string>

// Where the tests find the sources, the build and their fixtures.
std::string SourcePath(const std::string& relative);
std::string BinaryPath(const std::string& relative);
// The settings file as the build generated it, untouched by runs of the program from the build.
std::string ShippedSettingsPath();
std::string TestDataPath(const std::string& relative);
std::string GoldenPath(const std::string& relative);
std::string ReadFileBytes(const std::string& path);
// Compares text with a golden file; with UPDATE_GOLDEN=1 in the environment writes it instead.
// Returns an empty string on a match, else a description of the first difference.
std::string CompareWithGolden(const std::string& relative, const std::string& actual);
