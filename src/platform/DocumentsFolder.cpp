/*
 * Finds the documents folder from the environment, falling back to the home folder, which comes
 * from HOME or else from the user database. An empty string means that no home folder was found.
 */
#include "platform/DocumentsFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace Orvane {

namespace {

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    // Reached when HOME is unset or empty. getpwuid returns null for a user without an entry.
    const passwd* entry = getpwuid(getuid());
    return entry && entry->pw_dir ? entry->pw_dir : "";
}

}  // namespace

std::string DocumentsFolder() {
    const char* documents = std::getenv("XDG_DOCUMENTS_DIR");
    if (documents && *documents) {
        std::string folder = documents;
        // The form used in user-dirs.dirs ("$HOME/Documents"); "$HOMEWORK" is not it.
        if (folder.rfind("$HOME", 0) == 0 && (folder.size() == 5 || folder[5] == '/')) {
            std::string home = HomeFolder();
            // Only the five characters of "$HOME" are replaced: "$HOME/Papers" with home "/home/u"
            // gives "/home/u/Papers".
            return home.empty() ? std::string() : home + folder.substr(5);
        }
        return folder;
    }
    std::string home = HomeFolder();
    return home.empty() ? std::string() : home + "/Documents";
}

}  // namespace Orvane
