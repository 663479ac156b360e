#pragma once
// Components of one kind in one World (cameras, canvases, drawables), kept in the order they
// joined, so a system walks only its own kind and never every component, and two Worlds in one
// process never see each other's.
//
//   registry.add(item)        joins at the end; returns its slot
//   registry.removeAt(slot)   O(1): leaves a hole (thousands torn down stay linear)
//   registry.remove(item)     by value; for the short lists (cameras, canvases)
//   registry.compact(moved)   drops the holes, telling each item its new slot
//
/// Entries may be null between a removeAt and the next compact: walks skip them.
#include <algorithm>
#include <cstddef>
#include <vector>

namespace engine {

template <class T>
class Registry {
public:
    std::size_t add(T* item) {
        items_.push_back(item);
        return items_.size() - 1;
    }
    void removeAt(std::size_t slot) {
        items_[slot] = nullptr;
        ++holes_;
    }
    void remove(const T* item) { std::erase(items_, item); }
    template <class Fn>
    void compact(Fn&& moved) {
        if (holes_ == 0) return;
        std::size_t out = 0;
        for (T* item : items_)
            if (item) {
                moved(*item, out);
                items_[out++] = item;
            }
        items_.resize(out);
        holes_ = 0;
    }
    T* first() const {
        for (T* item : items_)
            if (item) return item;
        return nullptr;
    }
    const std::vector<T*>& items() const { return items_; }

private:
    std::vector<T*> items_;
    std::size_t holes_ = 0;
};

}  // namespace engine
