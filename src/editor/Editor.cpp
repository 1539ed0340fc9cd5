#include "editor/Editor.h"

namespace Orvane {

Editor* gEditor = nullptr;

void Editor::Open() {}
void Editor::Close() {}
void Editor::Save() {}
void Editor::Update() {}
bool Editor::OfferEvent(const SDL_Event&) {
    return false;
}
void Editor::Draw() {}
void Editor::SelectObject(const std::string&) {}

}  // namespace Orvane
