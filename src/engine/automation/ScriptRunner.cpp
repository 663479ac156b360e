#include "engine/automation/ScriptRunner.h"

#include <exception>
#include <utility>

#include "engine/core/Component.h"

namespace engine {
namespace {
/// Frame times are sums of float deltas, which can fall a hair short (0.7f < 0.7): a frame within
/// a microsecond of an action's time has reached it, so the action never slips a whole frame.
constexpr double kTimeSlack = 1e-6;
}  // namespace

ScriptRunner::ScriptRunner(World& world, Input& input, Script script, DumpRequest dump)
    : world_(world), input_(input), script_(std::move(script)), dump_(std::move(dump)) {}

void ScriptRunner::beginFrame() {
    const double now = world_.time().time;
    while (!failed() && next_ < script_.actions.size() && script_.actions[next_].time <= now + kTimeSlack) {
        const ScriptAction& a = script_.actions[next_];
        perform(a);
        if (!failed()) ++next_;
    }
}

void ScriptRunner::perform(const ScriptAction& a) {
    using T = ScriptAction::Type;
    switch (a.type) {
    case T::Tap:
        input_.pointerDown(a.position, a.pointer);
        input_.pointerUp(a.position, a.pointer);
        break;
    case T::Down: input_.pointerDown(a.position, a.pointer); break;
    case T::Drag: input_.pointerMove(a.position, a.pointer); break;
    case T::Up: input_.pointerUp(a.position, a.pointer); break;
    case T::Key:
        input_.keyDown(a.key);
        input_.keyUp(a.key);
        break;
    case T::KeyDown: input_.keyDown(a.key); break;
    case T::KeyUp: input_.keyUp(a.key); break;
    case T::Stick: input_.setStick(a.position); break;
    case T::Call: call(a); break;
    case T::Dump: dueDumps_.push_back(&a); break;
    case T::Frame: break;   // the frame source plays those
    }
}

void ScriptRunner::afterFrame() {
    // Dumps reached before a bad line are still written: they came first in the script.
    for (const ScriptAction* a : dueDumps_) writeDump(*a);
    dueDumps_.clear();
}

void ScriptRunner::writeDump(const ScriptAction& a) {
    if (!dump_) return fail(a, "dump " + a.file + ": this run writes no dumps");
    try {
        dump_(a.file);
    } catch (const std::exception& e) {
        fail(a, "dump " + a.file + ": " + e.what());
    }
}

void ScriptRunner::call(const ScriptAction& a) {
    Component* target = world_.findComponent(a.component);
    if (!target) return fail(a, "no component " + a.component + " in the scene");
    if (!target->hasOperation(a.operation))
        return fail(a, a.component + " has no operation '" + a.operation + "'");

    OpArg arg;
    if (a.arg == ScriptAction::Arg::Int) {
        arg = OpArg::integer(a.intArg);
    } else if (a.arg == ScriptAction::Arg::Ref) {
        Component* owner = world_.findComponent(a.refComponent);
        if (!owner) return fail(a, "no component " + a.refComponent + " in the scene");
        const Component::FieldRef* field = nullptr;
        for (const auto& f : owner->fieldRefs())
            if (f.name == a.refField) {
                field = &f;
                break;
            }
        if (!field) return fail(a, a.refComponent + " has no field '" + a.refField + "'");
        // An operation handed a reference relies on it; a null one is the script's fault, not the game's.
        GameObject* object = field->get();
        if (!object) return fail(a, a.refComponent + "." + a.refField + " references no object");
        arg = OpArg::object(object);
    }
    target->callOperation(a.operation, arg);
}

void ScriptRunner::fail(const ScriptAction& a, const std::string& message) {
    if (failed()) return;
    error_ = ScriptError(script_.file, a.line, message).what();
}

}  // namespace engine
