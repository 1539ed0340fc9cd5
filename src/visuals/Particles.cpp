#include "visuals/Particles.h"

#include "engine/ComponentFactory.h"

void Emittor::Read(rapidxml::xml_node<>*) {}
void Emittor::Start(Spacial*) {}
void Emittor::Emit(int) {}
void Emittor::Update(float) {}
void Emittor::Draw() {}
void Emittor::Shift(float, float) {}
int Emittor::LiveCount() const {
    return 0;
}
void Emittor::Spawn(Particle&) {}

void Particles::Reset() {}
void Particles::Read(rapidxml::xml_node<>*) {}
void Particles::Update() {}
void Particles::Shutdown() {}
void Particles::Draw() {}
void Particles::HandleMessage(const Orvane::Message&) {}
void Particles::Start() {}

int Particles::FindEmittor(const std::string& name) const {
    for (const Emittor& e : emittors) {
        if (e.name == name) return e.id;
    }
    return 0;
}

Emittor* Particles::GetEmittor(int id) {
    if (id == 0) return nullptr;
    for (Emittor& e : emittors) {
        if (e.id == id) return &e;
    }
    return nullptr;
}

int Particles::AddEmittor(const std::string&, int, uint32_t, int, int, int, int) {
    return 0;
}

namespace Orvane {

Component* MakeParticles() {
    return new Particles;
}

}  // namespace Orvane
