/*
 * Sends each texture request to the substitute source if one is set, otherwise to the room
 * manager, and answers 0 when there is neither.
 */
#include "visuals/TextureIds.h"

#include "core/TextFile.h"
#include "world/RoomManager.h"

namespace Orvane {

namespace {

TextureSource* gSource = nullptr;

}  // namespace

void SetTextureSource(TextureSource* source) {
    // Not owned: the source must outlive its use here or be replaced first.
    gSource = source;
}

unsigned LoadTexture(const std::string& name) {
    const std::string path = ForwardSlashes(name);
    if (gSource) return gSource->Load(path);
    return gRoomManager ? gRoomManager->LoadTexture(path) : 0;
}

unsigned LoadPalette(const std::string& name) {
    const std::string path = ForwardSlashes(name);
    if (gSource) return gSource->LoadPalette(path);
    return gRoomManager ? gRoomManager->LoadPalette(path) : 0;
}

unsigned GLTextureOf(unsigned id) {
    if (id == 0) return 0;
    if (gSource) return gSource->GLName(id);
    return gRoomManager ? gRoomManager->GetGLTexture(id) : 0;
}

}  // namespace Orvane
