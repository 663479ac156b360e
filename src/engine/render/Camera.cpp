#include "engine/render/Camera.h"

#include <algorithm>
#include <vector>

#include "engine/core/World.h"

namespace engine {
namespace {
std::vector<Camera*>& enabledCameras() {
    static std::vector<Camera*> cams;
    return cams;
}
}  // namespace

Camera* Camera::main() {
    auto& cams = enabledCameras();
    return cams.empty() ? nullptr : cams.front();
}

Camera::~Camera() { std::erase(enabledCameras(), this); }
void Camera::onEnable() { enabledCameras().push_back(this); }
void Camera::onDisable() { std::erase(enabledCameras(), this); }

Vector3 Camera::screenToWorldPoint(Vector3 screen) const {
    Vector3 c = transform().position();
    float unitsPerPixel = 2 * orthographicSize / static_cast<float>(pixelHeight);
    return {c.x + (screen.x - pixelWidth * 0.5f) * unitsPerPixel, c.y + (screen.y - pixelHeight * 0.5f) * unitsPerPixel,
            screen.z};
}

Vector3 Camera::worldToScreenPoint(Vector3 world) const {
    Vector3 c = transform().position();
    float pixelsPerUnit = static_cast<float>(pixelHeight) / (2 * orthographicSize);
    return {(world.x - c.x) * pixelsPerUnit + pixelWidth * 0.5f, (world.y - c.y) * pixelsPerUnit + pixelHeight * 0.5f,
            world.z - c.z};
}

}  // namespace engine
