#pragma once
// Operations on object pools: a pool is a scene object whose children are made in advance and
// reused by turning them on and off. Nothing on the field is created or destroyed in a run.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "data/PoolList.h"

class Pool : public engine::Component {
public:
    const char* typeName() const override { return "Pool"; }

    using Objects = std::vector<engine::GameObject*>;

    static Objects getList(const engine::GameObject& pool);      // the pool's children, in child order
    /// The first inactive object; when all are in use, the first object (reused while playing).
    /// Null only for an empty list, which no authored pool is.
    static engine::GameObject* getRest(const Objects& objects);
    static engine::GameObject* getRest(const PoolList& list) { return list.rest(); }   // the same, from its bits
    static Objects getAllInActive(const Objects& objects);       // the ACTIVE ones, in list order (the name is the game's)
    static void setFalseAll(const Objects& all);                 // deactivates every object
    /// Up to `bulNum` targets for an attack from `m`, nearest first (x and y only; under 1000 units).
    /// Each pick removes its nearest candidate from `tempTargets`, and keeps it only if it lies in
    /// the main camera's view box (|dx| < 8, |dy| < 5): a pick whose nearest is off screen is spent.
    /// Pass a fresh list. Null or empty candidates, or bulNum <= 0: an empty result, nothing removed.
    static Objects getTartgets(Objects* tempTargets, const engine::GameObject& m, int bulNum);

    /// The same two, in storage a caller keeps from one attack to the next, so an attack
    /// allocates nothing once warm: the active ones of `objects` go to `candidates`, the picks
    /// to `targets` (returned).
    struct Scratch {
        Objects candidates, targets;
        std::vector<float> distSq;
        std::vector<engine::Vector2> pos;
        void reserve(std::size_t candidates);   // room for attacks over that many objects
    };
    static void getAllInActive(const Objects& objects, Objects& active);
    static const Objects& getTartgets(const Objects& objects, const engine::GameObject& m, int bulNum, Scratch& scratch);

private:
    static void pick(Objects& candidates, const engine::GameObject& m, int bulNum, Scratch& scratch);
};
