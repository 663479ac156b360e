#pragma once
// The screen the game asks for. Game code records its request here; the window back end applies
// it (headless runs only keep it, and dumps report it).
#include "engine/core/World.h"

namespace engine {

class Screen : public System {
public:
    struct Settings {
        int width = 0;
        int height = 0;
        bool fullScreen = false;
    };

    void setResolution(int width, int height, bool fullScreen);   // records the request
    const Settings& requested() const { return requested_; }
    bool hasRequest() const { return hasRequest_; }
    int changes() const { return changes_; }                      // the back end applies when this moves

private:
    Settings requested_;
    bool hasRequest_ = false;
    int changes_ = 0;
};

}  // namespace engine
