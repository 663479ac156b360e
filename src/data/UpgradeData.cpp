/*
 * Works out mastery levels and fills the "{}" places of effect texts; boostText formats one amount
 * and leaves the filling to withValues.
 */
#include "data/UpgradeData.h"

#include <algorithm>
#include <cmath>

#include "engine/io/NumberFormat.h"

int MasteryData::levelOf(float proficiency) const {
    // Negated so that NaN gives level 0 too.
    if (!(proficiency > 0)) return 0;
    const float levels = std::floor(proficiency / proficiencyPerLevel);
    // Capped while still a float, because converting one beyond int's range is undefined. 2500
    // gives level 2 if maxLevel allows it.
    return static_cast<int>(std::min(levels, static_cast<float>(maxLevel)));
}

std::string withValues(const TransString* words, std::initializer_list<std::string> values) {
    // Null words act as an empty pattern, so the result is empty.
    const std::string& pattern = words ? words->get() : std::string();
    std::string out;
    std::size_t from = 0;
    for (const std::string& v : values) {
        const auto at = pattern.find("{}", from);
        if (at == std::string::npos) break;
        out.append(pattern, from, at - from).append(v);
        from = at + 2;
    }
    return out.append(pattern, from);
}

std::string boostText(const TransString* text, Boost::Kind kind, float amount) {
    // Percent amounts are authored as fractions: 0.1 shows as 10, rounded off float noise.
    const float shown = Boost::isPercent(kind) ? std::round(amount * 1000.0f) / 10.0f : amount;
    return withValues(text, {engine::NumberFormat::general(shown)});
}
