#pragma once
// Kinds by name: a table row names its kind as the tables write it ("Slash", "Archer", "Jewelry")
// and the run finds the kind's behaviour here. A behaviour file registers itself from a constant,
//
//   [[maybe_unused]] const bool registered = AutoSkills::instance().add("Whip", whipKind());
//
// and the content reader refuses a row whose kind nobody registered. A built-in name keeps the
// number the tables and the save already store; a new one takes the next (EnumNames.h).
#include <algorithm>
#include <string_view>
#include <vector>

#include "data/EnumNames.h"

template <class Key, class Behaviour>
class KindRegistry {
public:
    struct Entry {
        Key key;
        Behaviour behaviour;
    };

    static KindRegistry& instance() {
        static KindRegistry registry;
        return registry;
    }

    /// Registers `name`'s behaviour; a second registration of a name replaces the first. True, so
    /// that a file may register from the initialiser of a constant.
    bool add(std::string_view name, Behaviour behaviour) {
        const Key key = enumAddName<Key>(name);
        auto at = std::lower_bound(entries_.begin(), entries_.end(), key,
                                   [](const Entry& e, Key k) { return static_cast<int>(e.key) < static_cast<int>(k); });
        if (at != entries_.end() && at->key == key)
            at->behaviour = behaviour;
        else
            entries_.insert(at, Entry{key, behaviour});
        return true;
    }

    /// The kind's behaviour, or null when nobody registered it.
    const Behaviour* find(Key key) const {
        for (const Entry& e : entries_)
            if (e.key == key) return &e.behaviour;
        return nullptr;
    }

    const std::vector<Entry>& entries() const { return entries_; }   // by number

private:
    std::vector<Entry> entries_;
};
