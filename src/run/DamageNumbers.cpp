/*
 * Shows hit amounts as rows of digit sprites that rise and fade, from a fixed pool of slots. hit
 * gets a slot through take, fills it or adds to it, and draws it at once through show; update then
 * ages every live slot and calls show until its life is over. Slots are never added or removed
 * here, so the pointers take hands out stay good.
 */
#include "run/DamageNumbers.h"

#include <algorithm>
#include <cmath>

#include "data/Settings.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"
#include "run/InGameManager.h"

void DamageNumbers::hit(const void* unit, engine::Vector3 at, float amount, bool critical, On on) {
    if (!currentSettings().damageNumbers) return;
    const float whole = std::round(amount);
    // Written as a negated test so that NaN is turned away too; 0.5 rounds up to 1 and shows, 0.4
    // does not.
    if (!(whole >= 1)) return;
    Number* n = take(unit, critical);
    if (!n) {
        ++dropped_;
        return;
    }
    if (n->live) {   // a merged number keeps its place and its clock: it only counts on
        n->amount += whole;
    } else {
        n->unit = unit;
        n->at = at;
        n->amount = whole;
        n->critical = critical;
        n->on = on;
        n->age = 0;
        setLive(*n, true);
    }
    show(*n);
}

DamageNumbers::Number* DamageNumbers::take(const void* unit, bool critical) {
    Number* free = nullptr;
    Number* oldest = nullptr;
    for (Number& n : numbers) {
        if (!n.live) {
            // The scan goes on past a free slot, since a later one may hold a young number of this
            // unit to add to.
            if (!free) free = &n;
            continue;
        }
        // A critical stands alone; plain hits on one unit in quick succession add up.
        if (n.unit == unit && !critical && !n.critical && n.age < kMerge) return &n;
        if (!oldest || n.age > oldest->age) oldest = &n;
    }
    if (free) return free;
    if (oldest && oldest->age >= kReadable) {
        // Taken down first, so that hit sees a slot that is not live and starts it afresh instead
        // of adding to the old sum.
        setLive(*oldest, false);
        return oldest;
    }
    return nullptr;
}

void DamageNumbers::setLive(Number& n, bool live) {
    n.live = live;
    n.object->setActive(live);
}

void DamageNumbers::drawDigits(Number& n, engine::Color c) {
    // The digits from the right, centred on the hit; those left over draw nothing.
    int value = static_cast<int>(std::min(n.amount, 99999.0f));
    int count = 0;
    std::array<int, kDigits> digits{};
    do {
        digits[static_cast<std::size_t>(count++)] = value % 10;
        value /= 10;
    } while (value > 0 && count < kDigits);
    // For 407 the digits are stored as 7, 0, 4 and read back from the end, placed at -0.25, 0 and
    // 0.25.
    for (int i = 0; i < kDigits; ++i) {
        engine::SpriteRenderer& sr = *n.digits[static_cast<std::size_t>(i)];
        if (i >= count) {
            sr.sprite = nullptr;
            continue;
        }
        sr.sprite = digitSprites[static_cast<std::size_t>(digits[static_cast<std::size_t>(count - 1 - i)])];
        sr.color = c;
        sr.transform().setLocalPosition({(static_cast<float>(i) - (count - 1) * 0.5f) * kDigitStep, 0, 0});
    }
    // The uncapped amount is kept because show compares it with the uncapped sum; a capped one
    // would redraw a sum over 99999 on every frame.
    n.drawn = n.amount;
}

void DamageNumbers::show(Number& n) {
    const float fade = n.age <= kFadeFrom ? 1 : std::max(0.0f, 1 - (n.age - kFadeFrom) / (kLife - kFadeFrom));
    engine::Color c = n.critical ? kCritical : n.on == On::Hero ? kOnHero : kOnMonster;
    c.a = fade;
    // Age 0 forces a draw: a reused slot may already show this amount, but in the faded colour of
    // its last use.
    if (n.drawn != n.amount || n.age == 0) drawDigits(n, c);
    else if (fade < 1)
        for (engine::SpriteRenderer* sr : n.digits) sr->color = c;
    // A critical pops: larger at first, settling to its size in a tenth of a second.
    const float pop = n.critical ? 1 + 0.4f * std::max(0.0f, 1 - n.age / 0.1f) : 1;
    const float size = (n.critical ? kCriticalScale : kScale) * pop;
    if (n.object->transform().localScale().x != size) n.object->transform().setLocalScale({size, size, 1});
    // Eases up: fast at first, slowing as it fades.
    const float t = std::min(n.age / kLife, 1.0f);
    // Halfway through its life a number has covered 1 - 0.25 = 0.75 of the rise, 0.675 units.
    n.object->transform().setPosition({n.at.x, n.at.y + kRise * (1 - (1 - t) * (1 - t)), n.at.z});
}

void DamageNumbers::update() {
    if (InGameManager::isStop) return;
    const float dt = world().time().deltaTime;
    for (Number& n : numbers) {
        if (!n.live) continue;
        n.age += dt;
        if (n.age >= kLife) setLive(n, false);
        else show(n);
    }
}

void DamageNumbers::clear() {
    for (Number& n : numbers)
        if (n.live) setLive(n, false);
    dropped_ = 0;
}

int DamageNumbers::shown() const {
    return static_cast<int>(std::count_if(numbers.begin(), numbers.end(), [](const Number& n) { return n.live; }));
}
