#pragma once
// The reroll and skip buttons under the level-up cards: each label says how many are left in
// this run (the skip's also what it pays), a button with none left is greyed and refuses, and
// the bound keys press them while an offer is open; the number keys 1 to 3 pick a card. The pad's
// focus reaches them as any button.
#include <memory>
#include <string>

#include "data/TransString.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine
class InGameManager;

class OfferButtons : public engine::Component {
public:
    const char* typeName() const override { return "OfferButtons"; }

    struct Face {
        engine::Button* button = nullptr;
        engine::Image* plate = nullptr;
        engine::Text* label = nullptr;
        std::shared_ptr<TransString> words;   // "{}" for the count; a skip's gold comes first
    };
    InGameManager* ig = nullptr;
    Face reroll, skip;
    engine::Color ready{1, 1, 1, 1}, spent{0.45f, 0.45f, 0.5f, 1};

    static constexpr std::size_t kLabelRoom = 96;   // bytes: the longest label with five-digit numbers

    void refresh();                  // the labels and the greyed state from the run's counts
    void onEnable() override;        // as the offer opens
    void update() override;          // the bound keys; the labels follow the counts and the language

private:
    /// What a label was written from: it is written again only when one of these changes, so an
    /// offer allocates nothing.
    struct Written {
        const std::string* words = nullptr;
        long long first = -1, second = -1;
    };
    Written rerollWritten_, skipWritten_;
    void show(Face& face, Written& written, bool usable, long long first, long long second);
};
