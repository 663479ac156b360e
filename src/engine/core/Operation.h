#pragma once
// Operations that a component publishes by name: the target of delayed calls,
// of the buttons of the UI and of automation scripts.
#include <functional>
#include <string>

namespace engine {

class GameObject;

struct OpArg {
    enum class Kind { None, Int, Ref } kind = Kind::None;
    int value = 0;                // Kind::Int
    GameObject* ref = nullptr;    // Kind::Ref: an object that some component field references
    static OpArg none() { return {}; }
    static OpArg integer(int v) { return {Kind::Int, v, nullptr}; }
    static OpArg object(GameObject* o) { return {Kind::Ref, 0, o}; }
};

using Operation = std::function<void(const OpArg&)>;

}  // namespace engine
