/*
 * Keeps the counters, the skill's name and the charge bar in step with the run manager. Each
 * update first shows or hides the listed objects by the state of the results panel, stops there if
 * no manager is set, then refreshes the texts and lastly the pulse. Texts are rewritten only when
 * what they show has changed, which is why the last shown values are kept between frames.
 */
#include "scene/run/RunHud.h"

#include <cmath>

#include "data/TransText.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "run/InGameManager.h"

std::string RunHud::counter(const std::string& label, int n) { return label + " " + std::to_string(n); }

void RunHud::update() {
    const bool shown = !(results && results->activeSelf());
    for (engine::GameObject* o : hidden)
        if (o->activeSelf() != shown) o->setActive(shown);
    if (!ig) return;
    show(kills, ig->score.killS, killsShown_);
    show(level, ig->level + 1, levelShown_);
    // The run's unique skill is known once a run has started; its name follows the language.
    if (skillName && ig->uqd.displayName && nameShown_ != ig->uqd.displayName.get()) {
        skillName->ts = ig->uqd.displayName;
        skillName->change();
        nameShown_ = ig->uqd.displayName.get();
    }
    pulse(ig->uqd.cool > 0 && ig->uqd.time > ig->uqd.cool);
}

void RunHud::show(TransText* t, int n, int& shown) {
    if (!t || !t->text) return;
    // A language change rewrites the label alone; the number goes back on the next frame.
    const std::string label = t->ts ? t->ts->get() : std::string();
    const std::string line = counter(label, n);
    if (n == shown && t->text->text == line) return;
    t->text->text = line;
    shown = n;
}

void RunHud::pulse(bool charged) {
    if (!skillBar || !skillFill) return;
    // The resting colour is taken once, before the first tint. Taken later, it could be a colour
    // from mid-pulse.
    if (!restKnown_) {
        restColour_ = skillFill->color;
        restKnown_ = true;
    }
    if (!charged) {
        phase_ = 0;
        skillBar->transform().setLocalScale({1, 1, 1});
        skillFill->color = restColour_;
        return;
    }
    phase_ += world().time().deltaTime * kPulseHz;
    phase_ -= std::floor(phase_);
    // A phase of 0.25 gives 0.5, and 0.5 gives 1, where the bar stands at 1.08 times its size.
    const float up = 0.5f - 0.5f * std::cos(phase_ * 6.2831853f);   // 0 at rest, 1 at the top
    const float s = 1 + kPulseScale * up;
    skillBar->transform().setLocalScale({s, s, 1});
    skillFill->color = {restColour_.r + (readyColour.r - restColour_.r) * up,
                        restColour_.g + (readyColour.g - restColour_.g) * up,
                        restColour_.b + (readyColour.b - restColour_.b) * up, restColour_.a};
}
