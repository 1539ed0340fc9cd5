#pragma once
// Where the user's documents live: $XDG_DOCUMENTS_DIR, else ~/Documents.

#include <string>

namespace Orvane {

// Empty when neither the variable nor a home folder is known.
std::string DocumentsFolder();

}  // namespace Orvane
