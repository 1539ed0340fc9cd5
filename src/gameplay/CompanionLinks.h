#pragma once
// What a checkpoint hands the companions when the player reaches it. CompanionBH takes a new
// respawn point and CompanionRace a path node; each implements its side below, so that the
// checkpoint reaches them through their objects without knowing their classes.

class CompanionRespawnTarget {
public:
    virtual ~CompanionRespawnTarget() = default;
    virtual void SetRespawnPoint(float x, float y) = 0;
};

class RaceNodeTarget {
public:
    virtual ~RaceNodeTarget() = default;
    virtual void SetRaceNode(int node) = 0;
};
