#pragma once
// The animation file: keyframe tracks per bone and an attachment track per slot, read into
// timelines of the bones they name.

#include <memory>
#include <string>
#include <vector>

#include "visuals/SkeletonData.h"

// Gives every bone the file animates a timeline (replacing an earlier one), each key list
// sorted by time. A member the reader does not know is written to standard output as the
// game's animation reader always has; a value of the wrong type, a missing or malformed file
// and a bone the skeleton lacks are reported on stderr and left out.
void ReadAnimationFile(const std::string& path, std::vector<std::unique_ptr<Bone>>& bones);
