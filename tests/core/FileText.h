#pragma once
// Whole files as the tests read and write them: bytes as they are, a file that cannot be read
// reads as empty, and writing makes the folders on the way.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace OrvaneTest {

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace OrvaneTest
