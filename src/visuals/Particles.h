#pragma once
// Particle effects of an object: a list of emitters, each with its own texture, ranges and a
// pool of particles allocated once at Start. Particles move in world space; a local-space
// emitter's particles follow the object's moves.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "core/Component.h"
#include "graphics/DrawCommand.h"

class Spacial;

struct Particle {
    bool alive = false;
    float x = 0, y = 0, z = 0;
    float rotation = 0;  // degrees
    float velocityX = 0, velocityY = 0;
    float life = 0;         // seconds left
    float initialLife = 0;  // seconds
    float size = 0;
    float alpha = 0;
    float blend = 0;
    DrawCommand* command = nullptr;  // owned by the emitter, one per pool slot
};

// One emitter. Angles are radians with the sign flipped (y grows downward); data gives
// degrees. Not copyable: its pool and commands are queued by pointer and must not move.
class Emittor {
public:
    std::string name;
    bool on = true;  // spawns particles now
    int maxParticles = 1;
    uint32_t textureId = 0;  // resource id
    int imageSize = 1;
    int sectionX = 0, sectionY = 0;
    int sectionW = 1, sectionH = 1;
    float angleMin = 0, angleMax = 6.2831853f;
    float velocityMin = 1, velocityMax = 1;  // units per second
    float sizeMin = 1, sizeMax = 1;          // edge of a particle's square
    float rateMin = -1, rateMax = -1;        // seconds between two particles
    float lifeMin = 1, lifeMax = 1;          // seconds
    float depthOffset = 1;                   // added to the Spacial's z
    bool scaleout = false;                   // shrink with the remaining life
    bool additive = false;
    float gravity = 0;  // added to the y velocity per second
    float horizontalRadius = 0, verticalRadius = 0;
    float red = 1, green = 1, blue = 1;
    float blendMin = 0, blendMax = 0;
    float alphaMin = 1, alphaMax = 1;
    bool localSpace = false;
    bool rotateWithSpacial = false;
    float spawnTimer = 0;  // seconds until the next particle; negative: no spawning
    Spacial* spacial = nullptr;
    int highWater = 0;  // one past the highest slot that may hold a live particle
    float leftU = 0, topV = 0, rightU = 1, bottomV = 1;
    float fadeout = 0, fadein = 0;  // fractions of a particle's life
    int id = 0;
    std::string emittorType;
    int type = 0;         // 0 box, 1 ring
    bool enabled = true;  // the on state of Start and of Activate

    Emittor() = default;
    Emittor(const Emittor&) = delete;
    Emittor& operator=(const Emittor&) = delete;

    void Read(rapidxml::xml_node<>* element);
    // Allocates the pool once (a later Start keeps it), links the Spacial and arms the timer.
    void Start(Spacial* spacial);
    // Up to n particles into free slots; the rest are dropped.
    void Emit(int n);
    // Spawning and moving over k seconds of scaled time.
    void Update(float k);
    // Fills and queues the command of every live particle.
    void Draw();
    // Moves every live particle (local space following its object).
    void Shift(float dx, float dy);

    bool Started() const { return started_; }
    int PoolSize() const { return poolSize_; }
    // Slot i of the pool, 0 <= i < PoolSize().
    const Particle& ParticleAt(int i) const { return pool_[i]; }
    int LiveCount() const;

private:
    void ReadColor(rapidxml::xml_node<>* node);
    void ReadTexture(rapidxml::xml_node<>* node);
    void Allocate();
    int SpawnCount(float k);
    void Spawn(Particle& p);

    std::unique_ptr<Particle[]> pool_;
    std::unique_ptr<DrawCommand[]> commands_;
    int poolSize_ = 0;
    int firstFree_ = 0;  // no dead slot lies below it
    bool started_ = false;
};

class Particles : public Orvane::Component {
public:
    int idCounter = 0;           // the last emitter id handed out
    bool followsMoves = false;   // a local-space emitter subscribed to TransformChanged
    float lastX = 0, lastY = 0;  // Spacial position at the last TransformChanged
    Spacial* spacial = nullptr;
    std::deque<Emittor> emittors;  // in reading order; a deque never moves its elements

    Particles() = default;
    Particles(const Particles&) = delete;
    Particles& operator=(const Particles&) = delete;

    std::string Name() const override { return "Particles"; }
    void Reset() override;
    // Every child element named "Emittor" adds an emitter.
    void Read(rapidxml::xml_node<>* element) override;
    void Update() override;
    void Shutdown() override;
    void Draw() override;
    // TransformChanged from the own Spacial shifts local-space particles; Activate and
    // Deactivate switch the emitters.
    void HandleMessage(const Orvane::Message& message) override;
    void Start() override;

    // Id of the first emitter with that name, 0 for none.
    int FindEmittor(const std::string& name) const;
    // The emitter with that id, or null.
    Emittor* GetEmittor(int id);
    // A started emitter with these values (the section in texture units); returns its id.
    int AddEmittor(const std::string& name, int maxParticles, uint32_t textureId, int sectionX,
                   int sectionY, int sectionW, int sectionH);

private:
    void FollowMoves();

    bool linked_ = false;  // Start found the Spacial
};
