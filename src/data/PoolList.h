#pragma once
// The objects of one pool in list order, and which of them are inactive, kept as their own
// active flags change: the first free one is then found in a few words of bits rather than by
// reading every object's flag (thousands of monsters, each in memory of its own).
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
