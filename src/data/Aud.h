#pragma once
// The sound effects that the run plays.
struct Aud {
    enum class Name : int { coin = 0, hit = 1, skill = 2, hurt = 3 };
};
