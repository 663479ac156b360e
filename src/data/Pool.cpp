#include "data/Pool.h"

#include <algorithm>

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
    const int n = std::min(bulNum, static_cast<int>(tempTargets->size()));
    if (n <= 0) return result;
    result.reserve(static_cast<std::size_t>(n));

    constexpr float kReachSq = 1000.0f * 1000.0f;   // farther candidates never count
    const engine::Vector3 from = m.transform().position();
    const engine::Camera* cam = engine::Camera::main();
    const engine::Vector3 view = cam ? cam->transform().position() : engine::Vector3{};

    for (int pick = 0; pick < n; ++pick) {
        std::size_t best = tempTargets->size();
        float bestSq = kReachSq;
        for (std::size_t i = 0; i < tempTargets->size(); ++i) {
            const engine::Vector3 p = (*tempTargets)[i]->transform().position();
            const float dx = p.x - from.x, dy = p.y - from.y;
            const float sq = dx * dx + dy * dy;
            if (sq < bestSq) {   // strict: of equal distances the earlier wins
                bestSq = sq;
                best = i;
            }
        }
        if (best == tempTargets->size()) continue;
        engine::GameObject* chosen = (*tempTargets)[best];
        const engine::Vector3 p = chosen->transform().position();
        // Without a camera nothing is on screen.
        if (cam && std::abs(p.x - view.x) < 8.0f && std::abs(p.y - view.y) < 5.0f) result.push_back(chosen);
        tempTargets->erase(tempTargets->begin() + static_cast<std::ptrdiff_t>(best));
    }
    return result;
}
