#pragma once
// A sound as PCM samples (see Synth). Mono float samples in -1..1.
//
/// A deferred clip knows its length at once and makes its samples when first asked (prepare):
/// the mixer prepares a clip on the logic thread before a voice plays it, so a start that never
/// sounds (headless) never synthesizes.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    mutable std::vector<float> samples;   // empty until prepared, for a deferred clip

    std::size_t frames() const { return make_ ? deferredFrames_ : samples.size(); }
    float length() const { return sampleRate > 0 ? static_cast<float>(frames()) / sampleRate : 0.0f; }
    bool prepared() const { return !make_; }
    /// Makes a deferred clip's samples now; nothing for one already made.
    void prepare() const {
        if (!make_) return;
        make_(samples);
        make_ = nullptr;
    }
    /// From now on the clip has `frames` samples, made by `make` at the first prepare.
    void defer(std::size_t frames, std::function<void(std::vector<float>&)> make) {
        samples.clear();
        deferredFrames_ = frames;
        make_ = std::move(make);
    }

private:
    std::size_t deferredFrames_ = 0;
    mutable std::function<void(std::vector<float>&)> make_;
};

}  // namespace engine
