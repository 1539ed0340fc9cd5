/*
 * Finds the folder that holds the game's data and makes it the working folder. EnterDataRoot asks
 * FindDataRoot, which tests the working folder first and then the DataRootCandidates in turn with
 * HoldsGameData. The start folder is noted before the change of folder, because a relative
 * documents folder has to be made absolute from it afterwards.
 */
#include "main/DataRoot.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace Orvane {

namespace {

#ifndef GLIMMETS_DATA_FROM_BIN
#define GLIMMETS_DATA_FROM_BIN "../share/glimmets"
#endif

// The checkout named beside the executable; empty without one.
std::string CheckoutOf(const fs::path& folder) {
    // A missing file needs no test: the read fails and checkout stays empty.
    std::ifstream file(folder / kCheckoutFile);
    std::string checkout;
    std::getline(file, checkout);
    return checkout;
}

// A relative documents folder was meant from the folder the game was started in.
void KeepDocumentsFolder(const fs::path& startFolder) {
    const char* documents = std::getenv("XDG_DOCUMENTS_DIR");
    // With a start in /games, docs becomes /games/docs; an unset, empty or absolute value and one
    // starting with $ stay as they are.
    if (!documents || !*documents || documents[0] == '/' || documents[0] == '$') return;
    setenv("XDG_DOCUMENTS_DIR", (startFolder / documents).c_str(), 1);
}

// "a/build/.." as "a".
std::string Tidy(const fs::path& folder) {
    // lexically_normal turns a/build/.. into a/ with a slash at the end; an empty file name shows
    // it, and parent_path takes it off.
    fs::path tidy = folder.lexically_normal();
    if (!tidy.has_filename() && tidy.has_parent_path()) tidy = tidy.parent_path();
    return tidy.string();
}

}  // namespace

std::vector<std::string> DataRootCandidates(const std::string& executable) {
    const fs::path folder = fs::path(executable).parent_path();
    if (folder.empty()) return {};
    // For /opt/g/bin/glimmets this gives /opt/g/bin and /opt/g, and further down
    // /opt/g/share/glimmets by the default define.
    std::vector<std::string> candidates{folder.string(), Tidy(folder / "..")};
    const std::string checkout = CheckoutOf(folder);
    if (!checkout.empty()) candidates.push_back(Tidy(checkout));
    candidates.push_back(Tidy(folder / GLIMMETS_DATA_FROM_BIN));
    return candidates;
}

bool HoldsGameData(const std::string& folder) {
    std::error_code error;
    // With an error code, a folder that cannot be looked into counts as holding nothing instead of
    // throwing.
    return fs::is_regular_file(fs::path(folder) / "Data" / "defaultConfig.xml", error);
}

std::string FindDataRoot(const std::string& workingFolder, const std::string& executable) {
    if (HoldsGameData(workingFolder)) return {};
    for (const std::string& candidate : DataRootCandidates(executable))
        if (HoldsGameData(candidate)) return candidate;
    return {};
}

void EnterDataRoot(const std::string& executable) {
    const std::string root = FindDataRoot(".", executable);
    if (root.empty()) {
        // FindDataRoot is empty both when this folder will do and when none does; only the second
        // earns a line.
        if (!HoldsGameData("."))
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
