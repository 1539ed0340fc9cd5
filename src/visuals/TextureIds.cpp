#include "visuals/TextureIds.h"

#include <algorithm>

#include "world/RoomManager.h"

namespace Orvane {

namespace {

TextureSource* gSource = nullptr;

}  // namespace

void SetTextureSource(TextureSource* source) {
    gSource = source;
}

unsigned LoadTexture(const std::string& name) {
    std::string path = name;
    std::replace(path.begin(), path.end(), '\\', '/');
    if (gSource) return gSource->Load(path);
    // TODO(wire): RoomManager::LoadTexture once rooms lands
    return 0;
}

unsigned GLTextureOf(unsigned id) {
    if (id == 0) return 0;
    if (gSource) return gSource->GLName(id);
    // TODO(wire): RoomManager::GetGLTexture once rooms lands
    return 0;
}

}  // namespace Orvane
