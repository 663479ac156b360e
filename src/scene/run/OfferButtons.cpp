/*
 * Turns the run's counts into two button faces, and key presses into calls on the run manager.
 * refresh() works out what each face shows and show() applies it, on enabling and at the end of an
 * update. Keys are read just while an offer is open.
 */
#include "scene/run/OfferButtons.h"

#include <charconv>
#include <cmath>

#include "data/Settings.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "run/InGameManager.h"

namespace {

/// `pattern` into `out` with each "{}" taking the next value, written in place (`out` keeps its room).
void fillIn(std::string& out, const std::string& pattern, std::initializer_list<long long> values) {
    out.clear();
    std::size_t from = 0;
    for (long long v : values) {
        const auto at = pattern.find("{}", from);
        // Values beyond the last placeholder are dropped: the reroll label passes its count and a
        // 0, so "Reroll {}" with 3 left becomes "Reroll 3".
        if (at == std::string::npos) break;
        out.append(pattern, from, at - from);
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
        out.append(digits, end);
        from = at + 2;
    }
    out.append(pattern, from);
}

/// 0, 1 or 2 for the number key 1, 2 or 3 just pressed (a keyboard's way to pick a card); else -1.
int numberKeyDown(const engine::Input& input) {
    for (int card = 0; card < 3; ++card)
        if (input.getKeyDown(static_cast<engine::Key>(static_cast<int>(engine::Key::Num1) + card))) return card;
    return -1;
}

}  // namespace

void OfferButtons::onEnable() { refresh(); }

void OfferButtons::refresh() {
    if (!ig) return;
    // Rounded down to whole gold: a skip worth 25 at a gold rate of 1.5 comes to 37.5 and shows
    // 37.
    const auto pay = static_cast<long long>(std::floor(ig->skipGold() * ig->boosts.goldRate));
    show(reroll, rerollWritten_, ig->boosts.rerolls > 0, ig->boosts.rerolls, 0);
    show(skip, skipWritten_, ig->boosts.skips > 0, pay, ig->boosts.skips);
}

void OfferButtons::show(Face& face, Written& written, bool usable, long long first, long long second) {
    if (face.button) face.button->interactable = usable;
    if (face.plate) face.plate->color = usable ? ready : spent;
    if (!face.label || !face.words) return;
    const std::string& words = face.words->get();
    // The words are compared by address, so a get() that returns another string counts as a
    // change. The null pointer in a fresh Written makes the first call write.
    if (written.words == &words && written.first == first && written.second == second) return;
    written = {&words, first, second};
    face.label->text.reserve(kLabelRoom);
    fillIn(face.label->text, words, {first, second});
}

void OfferButtons::update() {
    if (!ig) return;
    if (ig->isOfferOpen())
        if (auto* input = world().system<engine::Input>()) {
            const Settings& s = currentSettings();
            // One action at most per update, and a number key wins over reroll and skip pressed in
            // the same frame.
            if (const int card = numberKeyDown(*input); card >= 0) ig->sellectCard(card);
            else if (input->getKeyDown(s.key(Settings::Action::Reroll))) ig->reroll();
            else if (input->getKeyDown(s.key(Settings::Action::Skip))) ig->skip();
        }
    // Comes after the keys, so a count changed by a press shows in the same update.
    refresh();
}
