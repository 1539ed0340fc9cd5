/*
 * Walks the loaded shared objects, picks out the GL driver libraries by their paths and opens each
 * again with flags that pin it in memory.
 */
#include "platform/GlDriver.h"

#include <dlfcn.h>
#include <link.h>

#include <string>
#include <vector>

namespace Orvane {

namespace {

bool IsGlDriver(const std::string& path) {
    // Without a slash rfind gives npos, and npos + 1 is 0, so the whole path is the name.
    const std::string name = path.substr(path.rfind('/') + 1);
    return path.find("/dri/") != std::string::npos || name.rfind("libGLX_", 0) == 0 ||
           name.rfind("libEGL_", 0) == 0;
}

int CollectGlDrivers(dl_phdr_info* info, size_t, void* data) {
    if (info->dlpi_name && IsGlDriver(info->dlpi_name))
        static_cast<std::vector<std::string>*>(data)->push_back(info->dlpi_name);
    // Zero tells dl_iterate_phdr to go on to the next library.
    return 0;
}

}  // namespace

int KeepGlDriversLoaded() {
    std::vector<std::string> drivers;
    dl_iterate_phdr(CollectGlDrivers, &drivers);
    int kept = 0;
    // Opened outside the walk, which holds the loader's list. The handles are never closed.
    for (const std::string& path : drivers)
        if (dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE)) ++kept;
    return kept;
}

}  // namespace Orvane
