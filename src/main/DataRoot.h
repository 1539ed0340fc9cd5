#pragma once
// Where the game's Data/ folder is. Every data path (the settings' folders, room, archetype and
// skeleton files, the icon, the log folder) is relative to the working folder, so a game
// started from elsewhere (a desktop launcher starts it in the home folder) works in the folder
// that holds Data/ instead. The per-user settings are under the documents folder and do not
// move.

#include <string>
#include <vector>

namespace Orvane {

// The file beside a build folder's executable that names the checkout it was built from.
constexpr const char* kCheckoutFile = "glimmets-checkout";

// The folders that may hold the game's Data/, for the executable at that path, in the order
// they are tried: the executable's own folder, its parent (a build folder inside the
// checkout), the checkout named by kCheckoutFile beside it (a build folder anywhere) and the
// install's data folder (<prefix>/share/glimmets beside <prefix>/bin).
std::vector<std::string> DataRootCandidates(const std::string& executable);

// A folder holds the game's data when its Data/ holds the default settings file a start
// reads; an empty or foreign Data/ (in the home folder, say) does not count.
bool HoldsGameData(const std::string& folder);

// The folder to work in: empty when the working folder holds the game's data itself (nothing
// changes), else the first candidate that does, else empty.
std::string FindDataRoot(const std::string& workingFolder, const std::string& executable);

// Changes the working folder to FindDataRoot's, keeping the meaning of a relative documents
// folder. A line on stderr when no game data is found anywhere or the change fails; the game
// then goes on where it is and says what it is missing.
void EnterDataRoot(const std::string& executable);

// This process's executable (from /proc), else fallback.
std::string ExecutablePath(const std::string& fallback);

}  // namespace Orvane
