/*
 * Spawns, moves and draws particles from fixed pools. Particles passes each step, draw and message
 * on to its emitters once Start has found the Spacial; an Emittor then turns elapsed time into a
 * spawn count, fills free slots, ages what is alive and queues one draw command per live particle.
 * Two marks keep the pool scans short: firstFree_, below which every slot is taken, and highWater,
 * above which none is alive. An emitter's Start must come before Emit or Update, since it
 * allocates the pool and arms the timer.
 */
#include "visuals/Particles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/Dostep.h"
#include "core/MessageManager.h"
#include "core/Object.h"
#include "core/ObjectLookup.h"
#include "core/Spacial.h"
#include "core/VectorMath.h"
#include "core/XmlProperties.h"
#include "graphics/Graphics.h"
#include "visuals/TextureIds.h"
#include "visuals/VisualsComponents.h"

namespace {

// Data degrees to stored radians: negated, since y grows downward on screen.
constexpr float kRadiansPerDegree = 0.017453292f;
constexpr float kDegreesPerRadian = 57.2957795131f;
// A pool larger than this is a data error, not an effect: a stray digit must not take
// gigabytes.
constexpr int kMostParticles = 1 << 16;

// One draw of the C library generator between m and M.
float Random(float m, float M) {
    // The remainder runs from 0 to 10000, so both ends can come up: between 2 and 4 a remainder of
    // 2500 gives 2.5. Equal ends give that value, and m may be larger than M.
    return m + (M - m) * static_cast<float>(std::rand() % 10001) / 10000.0f;
}

struct Range {
    float* min;
    float* max;
    float factor;
};

// Keys that are absent leave their end as it was, and "const" sets both ends. The factor is
// applied before storing: angles 0 and 90 become 0 and about -1.57, so min can end up above max,
// which Random accepts.
void ReadRange(rapidxml::xml_node<>* node, Range r) {
    Orvane::ForEachProperty(node, [&](const std::string& key, rapidxml::xml_node<>* p) {
        const float value = Orvane::ReadFloat(p) * r.factor;
        if (key == "min") *r.min = value;
        if (key == "max") *r.max = value;
        if (key == "const") *r.min = *r.max = value;
    });
}

// atan2(y, x) in degrees to within a thousandth of a degree, several times faster than the
// library's: gravity turns every particle every step.
float HeadingDegrees(float y, float x) {
    const float ax = std::fabs(x), ay = std::fabs(y);
    const float big = std::max(ax, ay);
    // Both components are 0: there is no heading, and the division below would be 0 / 0.
    if (big == 0) return 0;
    // The polynomial only covers ratios from 0 to 1, so the smaller component is divided by the
    // larger and the lines after it unfold the result.
    const float a = std::min(ax, ay) / big;
    const float s = a * a;
    float r =
        a * (0.99997726f +
             s * (-0.33262347f +
                  s * (0.19354346f + s * (-0.11643287f + s * (0.05265332f - s * 0.01172120f)))));
    // These three steps depend on their order: first the steep half of the quadrant, then left of
    // the y axis, then the sign of y. For (-1, -1) the ratio is 1 and r about 0.785; x < 0 makes
    // it 2.356, y < 0 makes it -2.356, which is -135 degrees.
    if (ay > ax) r = 1.57079637f - r;
    if (x < 0) r = 3.14159274f - r;
    if (y < 0) r = -r;
    return r * kDegreesPerRadian;
}

}  // namespace

// Emittor

void Emittor::Read(rapidxml::xml_node<>* element) {
    Orvane::ForEachProperty(element, [this](const std::string& key, rapidxml::xml_node<>* p) {
        using Orvane::ReadBool;
        using Orvane::ReadFloat;
        if (key == "maxParticles") {
            maxParticles = Orvane::ReadInt(p);
        } else if (key == "angle") {
            ReadRange(p, {&angleMin, &angleMax, -kRadiansPerDegree});
        } else if (key == "velocity") {
            ReadRange(p, {&velocityMin, &velocityMax, 1});
        } else if (key == "size") {
            ReadRange(p, {&sizeMin, &sizeMax, 1});
        } else if (key == "rate") {
            ReadRange(p, {&rateMin, &rateMax, 1});
        } else if (key == "life") {
            ReadRange(p, {&lifeMin, &lifeMax, 1});
        } else if (key == "alpha") {
            ReadRange(p, {&alphaMin, &alphaMax, 1});
        } else if (key == "blend") {
            ReadRange(p, {&blendMin, &blendMax, 1});
        } else if (key == "horizontalRadius") {
            horizontalRadius = ReadFloat(p);
        } else if (key == "verticalRadius") {
            verticalRadius = ReadFloat(p);
        } else if (key == "scaleout") {
            scaleout = ReadBool(p);
        } else if (key == "fadeout") {
            fadeout = ReadFloat(p);
        } else if (key == "fadein") {
            fadein = ReadFloat(p);
        } else if (key == "additive") {
            additive = ReadBool(p);
        } else if (key == "localSpace") {
            localSpace = ReadBool(p);
        } else if (key == "enabled") {
            enabled = ReadBool(p);
        } else if (key == "rotateWithSpacial") {
            rotateWithSpacial = ReadBool(p);
        } else if (key == "emittorType") {
            emittorType = Orvane::ReadText(p);
        } else if (key == "color") {
            ReadColor(p);
        } else if (key == "texture") {
            ReadTexture(p);
        } else if (key == "gravity") {
            gravity = ReadFloat(p);
        } else if (key == "depthOffset") {
            depthOffset = ReadFloat(p);
        }
    });
}

void Emittor::ReadColor(rapidxml::xml_node<>* node) {
    Orvane::ForEachProperty(node, [this](const std::string& key, rapidxml::xml_node<>* p) {
        if (key == "red") red = Orvane::ReadFloat(p);
        if (key == "green") green = Orvane::ReadFloat(p);
        if (key == "blue") blue = Orvane::ReadFloat(p);
    });
}

void Emittor::ReadTexture(rapidxml::xml_node<>* node) {
    Orvane::ForEachProperty(node, [this](const std::string& key, rapidxml::xml_node<>* p) {
        if (key == "image") {
            textureId = Orvane::LoadTexture(Orvane::ReadText(p));
        } else if (key == "imageSize") {
            const int size = Orvane::ReadInt(p);
            // A bad size is refused here because Start divides the section by it.
            if (size > 0) {
                imageSize = size;
            } else {
                std::fprintf(stderr,
                             "particles: emitter \"%s\": imageSize \"%s\" is not a positive "
                             "size; kept %d\n",
                             name.c_str(), Orvane::ReadText(p).c_str(), imageSize);
            }
        } else if (key == "sectionPosition") {
            Orvane::ReadIntPoint(p, sectionX, sectionY);
        } else if (key == "sectionSize") {
            Orvane::ReadIntPoint(p, sectionW, sectionH);
        }
    });
}

// May run again: the timer is armed anew and the texture section recomputed, while the pool and
// the particles in it stay. The on flag is overwritten from enabled, so a caller that wants the
// emitter off must clear it afterwards.
void Emittor::Start(Spacial* owner) {
    on = enabled;
    if (!started_) Allocate();
    started_ = true;
    spacial = owner;
    // With the default rates of -1 the timer starts negative, which Update takes as no spawning;
    // Emit still works when called directly.
    spawnTimer = Random(rateMin, rateMax);
    // An imageSize of 256 with sectionX 64 and sectionW 32 gives u from 0.25 to 0.375. The default
    // size of 1 leaves the section as it is, already in texture units.
    const float s = imageSize > 0 ? static_cast<float>(imageSize) : 1.0f;
    leftU = sectionX / s;
    topV = sectionY / s;
    rightU = leftU + sectionW / s;
    bottomV = topV + sectionH / s;
    type = emittorType == "ring" ? 1 : 0;
}

void Emittor::Allocate() {
    // A negative count becomes an empty pool: both arrays are null and every loop over the slots
    // ends at once.
    int size = std::max(maxParticles, 0);
    if (size > kMostParticles) {
        std::fprintf(stderr, "particles: emitter \"%s\": maxParticles %d is too many; using %d\n",
                     name.c_str(), maxParticles, kMostParticles);
        size = kMostParticles;
    }
    poolSize_ = size;
    pool_.reset(size ? new Particle[size] : nullptr);
    commands_.reset(size ? new DrawCommand[size] : nullptr);
    for (int i = 0; i < size; ++i) {
        // Sets the values that are the same for every particle here once. Spawn fills in what a
        // particle keeps for its life, Draw what changes from frame to frame.
        DrawCommand& c = commands_[i];
        c.width = c.height = 1;
        c.pivotX = c.pivotY = 0.5f;
        c.text = nullptr;
        c.subdivisions = 1;
        c.bumpTexture = 0;
        c.wrap = false;
        c.topRightX = c.topRightY = c.bottomLeftX = c.bottomLeftY = 0;
        // Slot and command are paired for good by index, so neither array may be reallocated while
        // particles or queued commands point into it.
        pool_[i].command = &c;
    }
}

void Emittor::Emit(int n) {
    if (!spacial) return;
    // Slots below firstFree_ are all taken, so the search starts there. With slots 0 to 2 and 4
    // alive, Emit(2) fills 3 and 5 and ends with i at 6.
    int i = firstFree_;
    for (; i < poolSize_ && n > 0; ++i) {
        Particle& p = pool_[i];
        if (p.alive) continue;
        Spawn(p);
        highWater = std::max(highWater, i + 1);
        --n;
    }
    // Every slot passed was alive or has just been filled, so the mark may move up to i. In a full
    // pool it equals poolSize_, and further calls end at once.
    firstFree_ = i;
}

void Emittor::Spawn(Particle& p) {
    // The one angle serves for direction, sprite rotation and the place on a ring, so with a
    // positive speed ring particles fly straight outward.
    const float theta = Random(angleMin, angleMax);
    const float speed = Random(velocityMin, velocityMax);
    p.velocityX = std::cos(theta) * speed;
    p.velocityY = std::sin(theta) * speed;
    p.rotation = theta * kDegreesPerRadian;
    p.initialLife = Random(lifeMin, lifeMax);
    p.life = p.initialLife;
    p.size = Random(sizeMin, sizeMax);
    p.alpha = Random(alphaMin, alphaMax);
    p.blend = Random(blendMin, blendMax);

    const SpacialTransform& at = spacial->committed;
    p.x = at.x;
    p.y = at.y;
    p.z = at.z + depthOffset;
    // A ring is a circle of horizontalRadius; verticalRadius counts only for the box.
    if (type == 1) {
        p.x += std::cos(theta) * horizontalRadius;
        p.y += std::sin(theta) * horizontalRadius;
    } else {
        float ox = Random(-horizontalRadius, horizontalRadius);
        float oy = Random(-verticalRadius, verticalRadius);
        if (rotateWithSpacial) Orvane::RotateDegrees(ox, oy, spacial->working.rotation);
        p.x += ox;
        p.y += oy;
    }
    p.alive = true;

    DrawCommand& c = *p.command;
    // Copied at spawn, so a later change of the emitter's section or colour shows only on new
    // particles.
    c.leftU = leftU;
    c.topV = topV;
    c.rightU = rightU;
    c.bottomV = bottomV;
    c.red = red;
    c.green = green;
    c.blue = blue;
    c.additive = additive;
}

// How many particles are due after k seconds. Time past the last interval carries over: timer
// 0.25, k 1 and an interval of 0.5 go to -0.75, -0.25, 0.25, so two are due and the next follows
// in 0.25.
int Emittor::SpawnCount(float k) {
    spawnTimer -= k;
    if (spawnTimer >= 0) return 0;
    if (rateMin == 0 && rateMax == 0) {
        // Every interval is 0: the loop below would only count past the pool.
        spawnTimer = 0;
        // More than the pool can hold, so Emit fills every free slot and stops at the end of the
        // pool.
        return poolSize_ + 1;
    }
    int n = 0;
    while (spawnTimer < 0) {
        const float interval = Random(rateMin, rateMax);
        spawnTimer += interval;
        ++n;
        // A zero interval fills every free slot; a negative one would never end the loop.
        if (n > poolSize_ || interval < 0) spawnTimer = 0;
    }
    return n;
}

void Emittor::Update(float k) {
    // SpawnCount never leaves the timer below 0, so a negative value here means spawning was not
    // armed. While the emitter is off the timer stands still. Particles spawned now are also moved
    // in the loop below.
    if (on && spawnTimer >= 0) Emit(SpawnCount(k));
    for (int i = 0; i < highWater; ++i) {
        Particle& p = pool_[i];
        if (!p.alive) continue;
        // Tested before the move, so a particle whose life runs out in this step is still there
        // for the next Draw and is freed one update later.
        if (p.life < 0) {
            p.alive = false;
            // Without this, Emit would start its search above the freed slot and not find it.
            firstFree_ = std::min(firstFree_, i);
            // Drops the dead slots at the top as well: if slot 4 dies while 2 and 3 are already
            // dead and 1 is alive, highWater goes from 5 to 2. The outer loop reads the new value
            // and stops earlier.
            while (highWater > 0 && !pool_[highWater - 1].alive)
                --highWater;
            continue;
        }
        p.x += k * p.velocityX;
        p.y += k * p.velocityY;
        if (gravity != 0) {
            // The position has already moved with the old velocity; gravity takes effect from the
            // next step. The path now bends, so the sprite is turned to the new heading.
            p.velocityY += k * gravity;
            p.rotation = HeadingDegrees(p.velocityY, p.velocityX);
        }
        p.life -= k;
    }
}

void Emittor::Draw() {
    Orvane::Graphics* graphics = Orvane::gGraphics;
    if (!graphics || highWater == 0) return;
    const bool outline = graphics->debugDraw;
    const unsigned texture = outline ? 0 : Orvane::GLTextureOf(textureId);
    for (int i = 0; i < highWater; ++i) {
        const Particle& p = pool_[i];
        if (!p.alive) continue;
        // The share of life left, held to [0, 1]: a life of 0 gives no NaN, a particle past
        // its end (drawn before its next update) no negative size or opacity.
        float t = p.initialLife > 0 ? p.life / p.initialLife : 0;
        t = std::min(std::max(t, 0.0f), 1.0f);
        float opacity = p.alpha;
        // With fadein 0.25 and a tenth of the life gone, the opacity is multiplied by 0.1 / 0.25 =
        // 0.4. Since t lies within [0, 1], a fadein or fadeout of 0 never passes its test and is
        // never divided by.
        if (1 - t < fadein) opacity *= (1 - t) / fadein;
        if (t < fadeout) opacity *= t / fadeout;
        DrawCommand& c = *p.command;
        c.scaleX = c.scaleY = scaleout ? p.size * t : p.size;
        c.opacity = opacity;
        c.x = p.x;
        c.y = p.y;
        c.z = p.z;
        c.rotation = p.rotation;
        c.tint = p.blend;
        c.kind = outline ? kOutline : kTexturedQuad;
        c.texture = texture;
        // The queue keeps the pointer, so the command must stay in place until the queue has been
        // drawn.
        graphics->queue.push_back(&c);
    }
}

void Emittor::Shift(float dx, float dy) {
    for (int i = 0; i < highWater; ++i) {
        if (!pool_[i].alive) continue;
        pool_[i].x += dx;
        pool_[i].y += dy;
    }
}

int Emittor::LiveCount() const {
    int live = 0;
    for (int i = 0; i < highWater; ++i)
        live += pool_[i].alive ? 1 : 0;
    return live;
}

// Particles

void Particles::Reset() {
    spacial = owner ? owner->GetComponentAs<Spacial>("Spacial") : nullptr;
    followsMoves = false;
    idCounter = 0;
}

void Particles::Read(rapidxml::xml_node<>* element) {
    for (auto* child = Orvane::FirstElement(element); child; child = Orvane::NextElement(child)) {
        // rapidxml gives names with a length and need not end them with a zero, so the string is
        // built from both.
        if (std::string(child->name(), child->name_size()) != "Emittor") continue;
        Emittor& e = emittors.emplace_back();
        // Counting starts at 1, which leaves 0 free to mean no emitter.
        e.id = ++idCounter;
        e.name = Orvane::PropertyKey(child);
        e.Read(child);
    }
}

void Particles::Start() {
    if (!spacial && owner) spacial = owner->GetComponentAs<Spacial>("Spacial");
    // Update, Draw and HandleMessage do nothing until this is set.
    linked_ = spacial != nullptr;
    if (!linked_) {
        Orvane::ReportMissing("Particles", owner, "Spacial", "it emits nothing");
        return;
    }
    const bool activator = owner && owner->GetComponent("Activator");
    for (Emittor& e : emittors) {
        // One added in code before this Start is running already; its pool stays.
        if (!e.Started()) {
            e.Start(spacial);
        } else if (!e.spacial) {
            e.spacial = spacial;
        }
        if (e.localSpace && !followsMoves) FollowMoves();
        // Must follow the emitter's Start, which sets on from enabled. With an Activator on the
        // object nothing spawns until Activate arrives.
        if (activator) e.on = false;
    }
    if (activator && Orvane::gMessageManager) {
        Orvane::gMessageManager->Subscribe(this, Orvane::MessageType::Activate);
        Orvane::gMessageManager->Subscribe(this, Orvane::MessageType::Deactivate);
    }
}

void Particles::FollowMoves() {
    followsMoves = true;
    spacial->hasAudience = true;
    if (Orvane::gMessageManager) {
        Orvane::gMessageManager->Subscribe(this, Orvane::MessageType::TransformChanged);
    }
    // The first shift is measured from here; without it particles would jump by the object's whole
    // distance from the origin.
    lastX = spacial->committed.x;
    lastY = spacial->committed.y;
}

void Particles::Update() {
    if (!linked_) return;
    const float k = Orvane::StepTime();
    for (Emittor& e : emittors)
        e.Update(k);
}

void Particles::Shutdown() {
    // Frees the pools and their draw commands, so pointers from GetEmittor or still in the draw
    // queue are no longer valid.
    emittors.clear();
}

void Particles::Draw() {
    if (!linked_) return;
    for (Emittor& e : emittors)
        e.Draw();
}

void Particles::HandleMessage(const Orvane::Message& message) {
    using Orvane::MessageType;
    if (!linked_) return;
    if (message.type == MessageType::TransformChanged) {
        if (!followsMoves || message.senderComponent != spacial) return;
        // The message only says that something moved; the distance comes from the last position
        // seen. From 10 to 13, local-space particles shift by 3.
        const float dx = spacial->committed.x - lastX, dy = spacial->committed.y - lastY;
        for (Emittor& e : emittors) {
            if (e.localSpace) e.Shift(dx, dy);
        }
        lastX = spacial->committed.x;
        lastY = spacial->committed.y;
    } else if (message.type == MessageType::Activate) {
        // Goes back to the configured state, so an emitter disabled in the data stays off.
        // Deactivate only stops spawning; particles already alive live out their time.
        for (Emittor& e : emittors)
            e.on = e.enabled;
    } else if (message.type == MessageType::Deactivate) {
        for (Emittor& e : emittors)
            e.on = false;
    }
}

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

int Particles::AddEmittor(const std::string& name, int maxParticles, uint32_t textureId,
                          int sectionX, int sectionY, int sectionW, int sectionH) {
    Emittor& e = emittors.emplace_back();
    e.id = ++idCounter;
    e.name = name;
    e.maxParticles = maxParticles;
    e.textureId = textureId;
    e.sectionX = sectionX;
    e.sectionY = sectionY;
    e.sectionW = sectionW;
    e.sectionH = sectionH;
    // Allocates the pool now, so changing maxParticles afterwards has no effect. The Spacial may
    // still be null here; Emit then does nothing until Particles::Start supplies it. The rates are
    // still at their default of -1, so the new emitter spawns only through Emit.
    e.Start(spacial);
    return e.id;
}

namespace Orvane {

Component* MakeParticles() {
    return new Particles;
}

}  // namespace Orvane
