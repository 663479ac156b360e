#include "data/Pool.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/World.h"
#include "engine/render/Camera.h"

Pool::Objects Pool::getList(const engine::GameObject& pool) { return pool.children(); }

engine::GameObject* Pool::getRest(const Objects& objects) {
    for (auto* o : objects)
        if (!o->activeSelf()) return o;
    return objects.empty() ? nullptr : objects.front();
}

Pool::Objects Pool::getAllInActive(const Objects& objects) {
    Objects active;
    active.reserve(objects.size());   // one allocation per volley, not one per doubling
    for (auto* o : objects)
        if (o->activeSelf()) active.push_back(o);
    return active;
}

void Pool::setFalseAll(const Objects& all) {
    for (auto* o : all) o->setActive(false);
}

Pool::Objects Pool::getTartgets(Objects* tempTargets, const engine::GameObject& m, int bulNum) {
    Objects result;
    if (!tempTargets) return result;
    Objects& candidates = *tempTargets;
    const int n = std::min(bulNum, static_cast<int>(candidates.size()));
    if (n <= 0) return result;
    result.reserve(static_cast<std::size_t>(n));

    constexpr float kReachSq = 1000.0f * 1000.0f;   // farther candidates never count
    const engine::Vector3 from = m.transform().position();
    const engine::Camera* cam = m.world().mainCamera();
    const engine::Vector3 view = cam ? cam->transform().position() : engine::Vector3{};

    // World positions walk the tree, so take them once; the picks then scan flat squared distances.
    // A taken candidate's distance becomes infinite, which no later pick can choose.
    std::vector<float> distSq(candidates.size());
    std::vector<engine::Vector2> pos(candidates.size());
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const engine::Vector3 p = candidates[i]->transform().position();
        pos[i] = {p.x, p.y};
        const float dx = p.x - from.x, dy = p.y - from.y;
        distSq[i] = dx * dx + dy * dy;
    }
    bool removedAny = false;
    for (int pick = 0; pick < n; ++pick) {
        std::size_t best = candidates.size();
        float bestSq = kReachSq;
        for (std::size_t i = 0; i < distSq.size(); ++i)
            if (distSq[i] < bestSq) {   // strict: of equal distances the earlier wins
                bestSq = distSq[i];
                best = i;
            }
        if (best == candidates.size()) continue;   // nothing within reach: the pick adds and removes nothing
        // Without a camera nothing is on screen.
        if (cam && std::abs(pos[best].x - view.x) < 8.0f && std::abs(pos[best].y - view.y) < 5.0f)
            result.push_back(candidates[best]);
        distSq[best] = std::numeric_limits<float>::infinity();
        removedAny = true;
    }
    if (removedAny) {   // every considered candidate leaves the list, the rest keep their order
        std::size_t k = 0;
        for (std::size_t i = 0; i < candidates.size(); ++i)
            if (distSq[i] != std::numeric_limits<float>::infinity()) candidates[k++] = candidates[i];
        candidates.resize(k);
    }
    return result;
}
