#include "menus/DisplayNameField.h"

#include "engine/core/GameObject.h"
#include "engine/input/TextEntry.h"
#include "engine/ui/Text.h"
#include "online/OnlineServices.h"

namespace {

constexpr std::size_t kMaxTypedBytes = 4 * names::maxChars + 8;   // room to type one too many and be told

const char* noteFor(names::Problem p) {
    switch (p) {
        case names::Problem::None: return "kept";
        case names::Problem::Empty: return "empty";
        case names::Problem::TooLong: return "tooLong";
        case names::Problem::NotUtf8:
        case names::Problem::Control: return "control";
        case names::Problem::MarksFirst:
        case names::Problem::MarkTower: return "marks";
        case names::Problem::OuterSpace: return "spaces";
    }
    return "control";
}

}  // namespace

DisplayNameField::DisplayNameField() { publish("EditName", [this] { EditName(); }); }

void DisplayNameField::EditName() {
    engine::TextEntry& entry = engine::TextEntry::shared();
    if (editing_) {
        entry.finish();   // a second press keeps it, as Enter does
        return;
    }
    editing_ = true;
    show({});
    // A chosen name is there to be changed; the made-up one is only replaced.
    entry.begin(services ? services->displayName().chosen() : std::string(), kMaxTypedBytes);
    refresh();
}

void DisplayNameField::update() {
    refresh();   // the platform's name arrives with its sign-in, after the panel was built
    if (!editing_) return;
    engine::TextEntry& entry = engine::TextEntry::shared();
    if (entry.takeCancelled()) {
        entry.end();
        editing_ = false;
    } else if (entry.takeFinished()) {
        keep(entry.text());
    }
    refresh();
}

void DisplayNameField::onDisable() {
    // The panel closed while typing: what was typed is dropped, and the keys go back to the game.
    if (!editing_) return;
    engine::TextEntry::shared().end();
    editing_ = false;
}

void DisplayNameField::keep(const std::string& typed) {
    const names::Problem problem = names::check(typed);
    show(noteFor(problem));
    if (problem != names::Problem::None) return;   // still typing: the note says why
    engine::TextEntry::shared().end();
    editing_ = false;
    if (!services || typed == services->shownName()) return;
    services->displayName().choose(typed);
    if (!services->loggedIn()) return;   // sent after the next login
    services->backend().setDisplayName(
        typed,
        [s = services, typed] {
            if (s->shownName() == typed) s->displayName().delivered();
        },
        [](const online::BackendError&) {});
}

void DisplayNameField::show(const std::string& note) {
    for (auto& [name, object] : notes)
        if (object) object->setActive(name == note);
}

void DisplayNameField::refresh() {
    if (!field) return;
    const std::string shown = editing_ ? engine::TextEntry::shared().text() + "|" : services ? services->shownName() : "";
    if (field->text != shown) field->text = shown;
    // Typing, every character shows (a long line wraps); kept, the name holds to one line.
    field->wrap = editing_;
    field->ellipsis = !editing_;
}
