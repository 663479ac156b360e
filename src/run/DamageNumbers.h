#pragma once
// Damage numbers: a small number rises and fades where a hit lands, white on a monster, red on
// the hero, larger and gold for a critical hit (a doubled one). They are drawn from a fixed set
// of numbers made with the field, each a row of digit sprites, so a hit allocates nothing.
//
// A crowd hit by an area weapon would bury the field in digits, so at most kSlots show at once:
// a hit on a unit whose number is still young adds to that number (a blade or an aura ticking on
// one monster reads as one growing sum); otherwise it takes a free number, or the oldest one that
// has been up long enough to be read; when every number is younger than that, the hit shows none.
// The newest hits are the ones on screen, and none flickers away before it can be read.
// The settings' "Damage numbers" switch turns them off; a pause holds them where they are.
#include <array>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class GameObject;
class SpriteRenderer;
struct Sprite;
}

class DamageNumbers : public engine::Component {
public:
    const char* typeName() const override { return "DamageNumbers"; }

    static constexpr int kSlots = 40;          // numbers on the field at once
    static constexpr int kDigits = 5;          // up to 99999
    static constexpr float kLife = 0.8f;       // seconds from the hit until it is gone
    static constexpr float kFadeFrom = 0.45f;  // seconds: the fade out begins
    static constexpr float kMerge = 0.25f;     // a hit on a unit whose number is younger adds to it
    static constexpr float kReadable = 0.6f;   // a number this old (fading) may give way to a newer hit
    static constexpr float kRise = 0.9f;       // world units over its life
    static constexpr float kScale = 0.75f, kCriticalScale = 1.3f;
    static constexpr float kDigitStep = 0.25f; // world units between digits at scale 1 (4 of 16 pixels)
    static constexpr engine::Color kOnMonster{1, 1, 1, 1};
    static constexpr engine::Color kOnHero{1, 0.4f, 0.35f, 1};
    static constexpr engine::Color kCritical{1, 0.78f, 0.2f, 1};

    enum class On { Monster, Hero };

    /// One number: what it shows and its object (a row of kDigits digit sprites as children).
    /// What every hit reads comes first, so a hit looks at no object.
    struct Number {
        const void* unit = nullptr;            // the hit unit, for merging; only compared
        float age = 0;
        bool live = false;                     // up on the field (its object's flag)
        bool critical = false;
        On on = On::Monster;
        float amount = 0;
        float drawn = -1;                      // the amount its digits show
        engine::Vector3 at{};                  // where the hit landed
        engine::GameObject* object = nullptr;
        std::array<engine::SpriteRenderer*, kDigits> digits{};
    };

    std::array<const engine::Sprite*, 10> digitSprites{};   // set by the scene
    std::vector<Number> numbers;                            // kSlots, made with the field

    /// A hit of `amount` on `unit` standing at `at`. Nothing when the setting is off or the
    /// amount rounds to nothing.
    void hit(const void* unit, engine::Vector3 at, float amount, bool critical, On on = On::Monster);
    void clear();                              // a new run: every number goes
    int shown() const;                         // numbers on the field now
    int dropped() const { return dropped_; }   // hits that found every number too young (this run)

    void update() override;                    // rise and fade, unless the run is paused

private:
    Number* take(const void* unit, bool critical);
    void setLive(Number& n, bool live);
    void show(Number& n);                      // colour, size and place for its age; digits when changed
    void drawDigits(Number& n, engine::Color c);
    int dropped_ = 0;
};
