#pragma once
// Moves the respawn points forward. On an object with a Glimmet: when the player attaches
// there, an active checkpoint puts the player's respawn point a little above itself, the
// companion's above another named object, hands the racing companion its path node, glows
// brighter and tells everybody (CheckpointReached, then CheckpointTime with its time). A
// `first` checkpoint also gives the initial respawn points when its room starts. An inactive
// one does nothing.

#include <string>

#include "core/Component.h"

class Particles;
class Emittor;
class Spacial;
class Player;

class Checkpoint : public Orvane::Component {
public:
    struct Range {
        float min = 0, max = 0;
    };
    // A range from data; an end the data does not give keeps the emitter's own value.
    struct GivenRange {
        Range range;
        bool hasMin = false, hasMax = false;
    };

    int playerId = 0;
    float distAbovePoint = 100;
    std::string compCheckpoint;  // name of the object above which the companion respawns
    float compDistAbovePoint = 100;
    int emitter = 0;  // id of the own "checkpoint" emitter
    Particles* particles = nullptr;
    Range savedAlpha, savedRate;  // the emitter's ranges at Start: the dim look
    GivenRange onAlpha, onRate;   // the bright look while this is the latest reached
    bool active = false;
    bool first = false;
    int compRaceNode = 0;
    float timePassed = 0;  // seconds, sent with CheckpointTime

    std::string Name() const override { return "Checkpoint"; }
    void Reset() override;
    void Read(rapidxml::xml_node<>* element) override;
    void HandleMessage(const Orvane::Message& message) override;
    void Start() override;

    // The CheckpointTime text: at most six significant digits, no trailing zeros.
    static std::string TimeText(float seconds);

private:
    void SeedRespawnPoints();
    void Reached();
    Player* FindPlayer();
    void SetCompanionRespawn();
    void SetRaceNode();
    void Show(const Range& alpha, const Range& rate);
    Emittor* Glow();
    // One line per kind of problem, so a checkpoint reached again does not repeat it.
    void ReportOnce(unsigned bit, const std::string& what);

    Spacial* spacial_ = nullptr;
    Range brightAlpha_, brightRate_;  // the on ranges with the emitter's ends filled in
    unsigned reported_ = 0;
};
