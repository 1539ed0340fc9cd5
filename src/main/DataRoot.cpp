#include "main/DataRoot.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace Orvane {

namespace {

#ifndef GLIMMETS_DATA_FROM_BIN
#define GLIMMETS_DATA_FROM_BIN "../share/glimmets"
#endif

bool HasData(const fs::path& folder) {
    std::error_code error;
    return fs::is_directory(folder / "Data", error);
}

// A relative documents folder was meant from the folder the game was started in.
void KeepDocumentsFolder(const fs::path& startFolder) {
    const char* documents = std::getenv("XDG_DOCUMENTS_DIR");
    if (!documents || !*documents || documents[0] == '/' || documents[0] == '$') return;
    setenv("XDG_DOCUMENTS_DIR", (startFolder / documents).c_str(), 1);
}

// "a/build/.." as "a".
std::string Tidy(const fs::path& folder) {
    fs::path tidy = folder.lexically_normal();
    if (!tidy.has_filename() && tidy.has_parent_path()) tidy = tidy.parent_path();
    return tidy.string();
}

}  // namespace

std::vector<std::string> DataRootCandidates(const std::string& executable) {
    const fs::path folder = fs::path(executable).parent_path();
    if (folder.empty()) return {};
    return {folder.string(), Tidy(folder / ".."), Tidy(folder / GLIMMETS_DATA_FROM_BIN)};
}

std::string FindDataRoot(const std::string& workingFolder, const std::string& executable) {
    if (HasData(workingFolder)) return {};
    for (const std::string& candidate : DataRootCandidates(executable))
        if (HasData(candidate)) return candidate;
    return {};
}

void EnterDataRoot(const std::string& executable) {
    const std::string root = FindDataRoot(".", executable);
    if (root.empty()) {
        if (!HasData("."))
            std::fprintf(stderr, "glimmets: no Data folder here or beside %s\n",
                         executable.c_str());
        return;
    }
    std::error_code error;
    const fs::path start = fs::current_path(error);
    if (::chdir(root.c_str()) != 0) {
        std::fprintf(stderr, "glimmets: %s cannot be entered (%s)\n", root.c_str(),
                     std::strerror(errno));
        return;
    }
    if (!error) KeepDocumentsFolder(start);
}

std::string ExecutablePath(const std::string& fallback) {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? fallback : self.string();
}

}  // namespace Orvane
