#pragma once
// The objects of one pool in list order, and which of them are inactive, kept as their own
// active flags change: the first free one is then found in a few words of bits rather than by
// reading every object's flag (thousands of monsters, each in memory of its own).
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"

class PoolList final : public engine::ActiveWatch {
public:
    using Objects = std::vector<engine::GameObject*>;

    PoolList() = default;
    PoolList(const PoolList&) = delete;
    PoolList& operator=(const PoolList&) = delete;
    /// Lets its objects go; must not outlive their World.
    ~PoolList();

    /// Holds and watches these from now on, and lets the ones it held go. An object that another
    /// list already watches stays with that one; this list then reads flags instead of bits.
    PoolList& operator=(Objects objects);

    /// The first inactive object in list order; when all are in use, the first. Null when empty.
    engine::GameObject* rest() const;
    /// fn(index, object) for each object whose own flag is on, in list order; the others are not
    /// read. fn must not turn objects of this list on or off.
    template <class Fn>
    void forEachActive(Fn&& fn) const;

    // Read like the list itself
    const Objects& objects() const { return objects_; }
    operator const Objects&() const { return objects_; }
    Objects::const_iterator begin() const { return objects_.begin(); }
    Objects::const_iterator end() const { return objects_.end(); }
    std::size_t size() const { return objects_.size(); }
    bool empty() const { return objects_.empty(); }
    engine::GameObject* operator[](std::size_t i) const { return objects_[i]; }
    engine::GameObject* front() const { return objects_.front(); }
    engine::GameObject* back() const { return objects_.back(); }

private:
    void activeChanged(std::uint32_t index, bool active) override;
    void letGo();

    static constexpr std::size_t kBits = 64;
    Objects objects_;
    std::vector<std::uint64_t> inactive_;   // bit i of word i / 64: object i is inactive
    std::size_t inactiveCount_ = 0;
    bool watchesAll_ = false;
    engine::World* world_ = nullptr;
};

template <class Fn>
void PoolList::forEachActive(Fn&& fn) const {
    if (!watchesAll_) {
        for (std::size_t i = 0; i < objects_.size(); ++i)
            if (objects_[i]->activeSelf()) fn(i, *objects_[i]);
        return;
    }
    for (std::size_t w = 0; w < inactive_.size(); ++w) {
        const std::size_t first = w * kBits, inWord = std::min(kBits, objects_.size() - first);
        std::uint64_t active = ~inactive_[w] & (inWord == kBits ? ~std::uint64_t{0} : (std::uint64_t{1} << inWord) - 1);
        for (; active; active &= active - 1) {
            const std::size_t i = first + static_cast<std::size_t>(std::countr_zero(active));
            fn(i, *objects_[i]);
        }
    }
}
