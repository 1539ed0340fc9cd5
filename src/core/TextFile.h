#pragma once
// Whole-file reading and safe whole-file writing.

#include <functional>
#include <string>

namespace Orvane {

// Data files may write `\` in file names: paths here always use `/`.
std::string ForwardSlashes(std::string path);
// folder + file, with forward slashes.
std::string ResolvePath(const std::string& folder, const std::string& file);

enum class FileRead { Ok, CannotOpen, CannotRead };

// Reads the file's bytes into text (emptied on failure). Only a regular file is read (see
// RegularFile). Never throws; on failure reason (when given) says why, for example "No such file
// or directory", "is a folder" or "is not a regular file".
FileRead ReadWholeFile(const std::string& path, std::string& text, std::string* reason = nullptr);

// As ReadWholeFile, but stops early once enough(text read so far) says so. enough is asked
// whenever the text has doubled since it was last asked (from 64 KiB on), so that a caller who
// scans the text each time scans no more than twice the file in all; it is not asked at the
// end of the file.
FileRead ReadFileUntil(const std::string& path, std::string& text,
                       const std::function<bool(const std::string&)>& enough,
                       std::string* reason = nullptr);

// Writes text to a temporary file beside the file and renames it over the file. A symbolic link
// is written through: its target is replaced and the link stays. A file without write
// permission is left as it is. The new file keeps the old one's permission bits. Stale
// temporaries of the file (RemoveStaleTemporaries) go first. False on failure, with a line on
// stderr, or in error when given; the old file is then left whole.
bool WriteFileAtomically(const std::string& path, const std::string& text,
                         std::string* error = nullptr);

// Whether path (through any links) is a file that may not be written: no write bit in its
// mode, or no write access for this process. A root process has access to every file, so
// the mode bits are what marks such a file as protected.
bool IsWriteProtected(const std::string& path);

// Removes the temporary files WriteFileAtomically left beside path (through any links) for
// processes that are gone (a kill between the write and the rename). Returns how many were
// removed.
int RemoveStaleTemporaries(const std::string& path);

// Renames the file (the target, for a symbolic link) to its name + mark, or when that is taken
// to the first free one of name + mark + ".1", ".2", ...: a file kept there before is never
// replaced. The new name in moved; false with the reason in error.
bool MoveAside(const std::string& path, const std::string& mark, std::string& moved,
               std::string& error);

}  // namespace Orvane
