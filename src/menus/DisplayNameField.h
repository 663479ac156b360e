#pragma once
// The settings panel's display-name row: pressed, it takes typed text (the keyboard, or an input
// method for Japanese and Korean); Enter or a second press keeps the name when the rules allow it
// (length, no control characters, no tower of combining marks), Escape drops it. A kept name is
// saved beside the save file and sent to the back end when logged in (else after the next login).
// One note under the row says why a name was refused, or that it was kept, in the language shown.
#include <map>
#include <string>

#include "engine/core/Component.h"
#include "online/NameRules.h"

namespace engine {
class Text;
class GameObject;
}
namespace online {
class OnlineServices;
}

class DisplayNameField : public engine::Component {
public:
    const char* typeName() const override { return "DisplayNameField"; }

    online::OnlineServices* services = nullptr;
    engine::Text* field = nullptr;                          // the name, or what is typed with a caret
    std::map<std::string, engine::GameObject*> notes;       // "kept", "empty", "tooLong", "control", "marks", "spaces"

    DisplayNameField();
    void EditName();   // the row's press: start typing, or keep what was typed
    void update() override;
    void onDisable() override;
    bool editing() const { return editing_; }

private:
    void keep(const std::string& typed);
    void show(const std::string& note);   // one note shown, the others hidden; empty: none
    void refresh();

    bool editing_ = false;
};
