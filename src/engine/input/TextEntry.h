#pragma once
// Text typed for one field at a time: the keyboard's characters and an input method's finished
// words (Japanese, Korean) as UTF-8, Backspace taking off one whole character, Enter to keep it
// and Escape to drop it. While a field holds it the window sends its keys here and not to the
// game, so typing a "w" walks nobody.
//
//   TextEntry::shared().begin("Swift Fox 42", 128);   ... each frame:
//   if (e.takeFinished()) keep(e.text());
#include <cstddef>
#include <string>

namespace engine {

class TextEntry {
public:
    static TextEntry& shared();

    void begin(std::string text, std::size_t maxBytes);
    void end() { active_ = false; }
    bool active() const { return active_; }
    const std::string& text() const { return text_; }

    // What the window feeds in while active
    void type(const std::string& utf8);   // more than maxBytes is dropped
    void erase();                         // the last character
    void finish() { finished_ = active_; }
    void cancel() { cancelled_ = active_; }

    bool takeFinished() { return take(finished_); }
    bool takeCancelled() { return take(cancelled_); }

private:
    static bool take(bool& flag) {
        const bool was = flag;
        flag = false;
        return was;
    }
    std::string text_;
    std::size_t maxBytes_ = 0;
    bool active_ = false, finished_ = false, cancelled_ = false;
};

}  // namespace engine
