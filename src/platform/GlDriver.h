#pragma once
// The system's OpenGL driver libraries, kept in memory to the end of the process.

namespace Orvane {

// Marks the GL vendor and DRI driver libraries loaded so far (libGLX_*, libEGL_*, */dri/*) as
// never to be unloaded. SDL unloads them when video stops, which leaves the driver's own
// allocations at addresses of no library: the leak checker can then neither name nor suppress
// them. Kept, they stay attributed to the driver. Returns how many were kept.
int KeepGlDriversLoaded();

// The rasterizer threads llvmpipe should start for this many cores: one a core but one, which
// the thread that feeds them keeps (with all of them, they take its time slices and it falls
// behind). 0 leaves the driver's own choice.
unsigned SoftwareRasterThreads(unsigned cores);
// Before the driver loads: sets that count for llvmpipe unless the player chose one
// (LP_NUM_THREADS). The pixels do not depend on it.
void LeaveCoreForGameThread();

}  // namespace Orvane
