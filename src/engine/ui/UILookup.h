#pragma once
// Component lookups for the UI's per-frame walks. The type name is compared first, because a
// failed dynamic_cast on every component of every ancestor is what the walks would cost
// otherwise; the cast then confirms the type.
#include <cstring>

#include "engine/core/GameObject.h"

namespace engine::ui_detail {

inline bool sameName(const char* a, const char* b) { return a[0] == b[0] && std::strcmp(a, b) == 0; }

template <class T>
T* asNamed(Component* c, const char* typeName) {
    return c && sameName(c->typeName(), typeName) ? dynamic_cast<T*>(c) : nullptr;
}

template <class T>
T* findByName(const GameObject& o, const char* typeName) {
    for (const auto& c : o.components())
        if (auto* t = asNamed<T>(c.get(), typeName)) return t;
    return nullptr;
}

}  // namespace engine::ui_detail
