#pragma once
// The system's OpenGL driver libraries, kept in memory to the end of the process.

namespace Orvane {

// Marks the GL vendor and DRI driver libraries loaded so far (libGLX_*, libEGL_*, */dri/*) as
// never to be unloaded. SDL unloads them when video stops, which leaves the driver's own
// allocations at addresses of no library: the leak checker can then neither name nor suppress
// them. Kept, they stay attributed to the driver. Returns how many were kept.
int KeepGlDriversLoaded();

}  // namespace Orvane
