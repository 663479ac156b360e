/*
 * Keeps each enabled camera in its World's list and converts between screen pixels and world
 * units, the two conversions being inverse in x and y.
 */
#include "engine/render/Camera.h"

#include "engine/core/World.h"

namespace engine {

// Live means enabled on an active object: exactly the time it spends in the World's list.
Camera::~Camera() {
    if (isActiveAndEnabled()) world().cameras().remove(this);
}
void Camera::onEnable() { world().cameras().add(this); }
void Camera::onDisable() { world().cameras().remove(this); }

Vector3 Camera::screenToWorldPoint(Vector3 screen) const {
    Vector3 c = transform().position();
    // One scale serves both axes: with size 5 and 200 pixels of height a pixel is 0.05 units, so
    // 100 pixels right of centre is 5 units.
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
