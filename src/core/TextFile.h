#pragma once
// Whole-file reading and safe whole-file writing.

#include <string>

namespace Orvane {

// Data files may write `\` in file names: paths here always use `/`.
std::string ForwardSlashes(std::string path);
// folder + file, with forward slashes.
std::string ResolvePath(const std::string& folder, const std::string& file);

enum class FileRead { Ok, CannotOpen, CannotRead };

// Reads the file's bytes into text (emptied on failure). Never throws; on failure reason (when
// given) says why, for example "No such file or directory" or "is a folder".
FileRead ReadWholeFile(const std::string& path, std::string& text, std::string* reason = nullptr);

// Writes text to a temporary file in the same folder and renames it over path. False (with a
// line on stderr) on failure; the old file is then left whole.
bool WriteFileAtomically(const std::string& path, const std::string& text);

// Removes the temporary files WriteFileAtomically left beside path for processes that are gone
// (a kill between the write and the rename). Returns how many were removed.
int RemoveStaleTemporaries(const std::string& path);

}  // namespace Orvane
