/*
 * Tracks which pooled objects are inactive, one bit each, so rest() can find a free one quickly.
 * Assignment registers the list as watcher of its objects, activeChanged() then keeps bits and
 * count in step, and letGo() unregisters.
 */
#include "data/PoolList.h"

#include <bit>

#include "data/Pool.h"
#include "engine/core/World.h"

PoolList::~PoolList() { letGo(); }

PoolList& PoolList::operator=(Objects objects) {
    // Must come first: an object in both the old and new lists would otherwise still look watched.
    letGo();
    objects_ = std::move(objects);
    // Rounds up to whole words: 65 objects need (65 + 63) / 64 = 2.
    inactive_.assign((objects_.size() + kBits - 1) / kBits, 0);
    inactiveCount_ = 0;
    watchesAll_ = true;
    world_ = objects_.empty() ? nullptr : &objects_.front()->world();
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        engine::GameObject& o = *objects_[i];
        if (o.activeWatch()) {
            watchesAll_ = false;
            continue;
        }
        o.setActiveWatch(this, static_cast<std::uint32_t>(i));
        // Bits start as active, so only inactive objects need reporting.
        if (!o.activeSelf()) activeChanged(static_cast<std::uint32_t>(i), false);
    }
    return *this;
}

void PoolList::letGo() {
    // While the World is torn down its objects may already be gone, and nobody asks any more.
    if (world_ && !world_->tearingDown())
        for (engine::GameObject* o : objects_)
            if (o->activeWatch() == this) o->setActiveWatch(nullptr, 0);
    objects_.clear();
    world_ = nullptr;
}

void PoolList::activeChanged(std::uint32_t index, bool active) {
    std::uint64_t& word = inactive_[index / kBits];
    const std::uint64_t bit = std::uint64_t{1} << (index % kBits);
    // A repeated state returns here, otherwise the flip below would invert the bit and spoil the
    // count.
    if (active == !(word & bit)) return;
    word ^= bit;
    inactiveCount_ = active ? inactiveCount_ - 1 : inactiveCount_ + 1;
}

engine::GameObject* PoolList::rest() const {
    if (objects_.empty()) return nullptr;
    if (!watchesAll_) return Pool::getRest(objects_);
    if (inactiveCount_ == 0) return objects_.front();
    // The lowest set bit comes first in list order: bit 3 of word 1 is object 67.
    for (std::size_t w = 0; w < inactive_.size(); ++w)
        if (inactive_[w]) return objects_[w * kBits + static_cast<std::size_t>(std::countr_zero(inactive_[w]))];
    return objects_.front();   // not reached: the count says one is inactive
}
