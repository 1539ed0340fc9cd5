#pragma once
// The skeleton file: bones, slots and the skin "default", read key by key and linked into a
// bone list that owns everything hanging from it.

#include <memory>
#include <string>
#include <vector>

#include "visuals/SkeletonData.h"

// The file's records in file order. A missing, unreadable or malformed file gives an empty
// skeleton (reported on stderr); a value of the wrong type keeps the field's default.
Skeleton ReadSkeletonFile(const std::string& path);

// Moves the skeleton's bones into `bones` (replacing what was there) and links by name, the
// first match winning: attachments to slots, slots to bones, bones to parents. Records whose
// name matches nothing are dropped with a line on stderr, and so is a parent that would close
// a loop (the bone stays a root).
void LinkSkeleton(Skeleton& skeleton, std::vector<std::unique_ptr<Bone>>& bones);
