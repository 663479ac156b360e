#pragma once
// Plays a Script into a running World: at the start of every frame it performs each action whose
// time the frame has reached, in script order.
//
//   tap/down/drag/up  go to Input as a back end would feed them (tap: down then up, same frame)
//   key               the key goes down and up in that frame (keydown, keyup: one of the two)
//   call              the first component of that type (World::findComponent) runs the operation
//   dump              the application's dump writer is asked to write that file, after the frame
//
/// A dump is written at the end of the frame that reaches its time (afterFrame), so `at 5 dump`
/// shows the game after 5 seconds: that frame's physics steps and the script's earlier actions
/// at 5 included. Add the runner after the other systems so that its dumps follow their
/// afterFrame work too; where it stands makes no difference to the input it feeds.
/// Input holds a press until a frame that runs a physics step, so a tap performed in a frame
/// without a step still reaches the next step and the UI in the same later frame.
/// A call to a component, operation or field the scene does not have stops the script: failed()
/// turns true and error() holds one line, "FILE:LINE: what is wrong"; the application checks it
/// after each frame and exits with status 2.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/automation/Script.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace engine {

class ScriptRunner : public System {
public:
    using DumpRequest = std::function<void(const std::string& file)>;   // may throw to report a failure

    ScriptRunner(World& world, Input& input, Script script, DumpRequest dump);

    void beginFrame() override;
    void afterFrame() override;

    bool failed() const { return !error_.empty(); }             // a run-time error stopped the script
    const std::string& error() const { return error_; }         // one line, empty while all is well
    bool finished() const { return next_ >= script_.actions.size(); }   // every action performed
    std::size_t performed() const { return next_; }             // actions performed so far
    const Script& script() const { return script_; }

private:
    void perform(const ScriptAction& a);
    void call(const ScriptAction& a);
    void fail(const ScriptAction& a, const std::string& message);   // keeps the first error
    void writeDump(const ScriptAction& a);

    World& world_;
    Input& input_;
    Script script_;
    DumpRequest dump_;
    std::size_t next_ = 0;
    std::vector<const ScriptAction*> dueDumps_;   // reached this frame, written after it
    std::string error_;
};

}  // namespace engine
