/*
 * Builds, combines and applies quaternions, and turns them back into angles. In a product the
 * right factor acts first, which is what gives euler its z, x, y order.
 */
#include "engine/core/Math.h"

namespace engine {

Quaternion Quaternion::euler(float xDeg, float yDeg, float zDeg) {
    auto about = [](float deg, int axis) {
        // A quaternion holds half the angle: 90 degrees about z gives z and w of about 0.7071.
        float h = deg * Mathf::Deg2Rad * 0.5f;
        Quaternion q{0, 0, 0, std::cos(h)};
        (axis == 0 ? q.x : axis == 1 ? q.y : q.z) = std::sin(h);
        return q;
    };
    return about(yDeg, 1) * about(xDeg, 0) * about(zDeg, 2);
}

Quaternion Quaternion::operator*(const Quaternion& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y,
            w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w,
            w * o.w - x * o.x - y * o.y - z * o.z};
}

Vector3 Quaternion::rotate(Vector3 v) const {
    // v' = v + 2w(q×v) + 2q×(q×v)
    Vector3 q{x, y, z};
    auto cross = [](Vector3 a, Vector3 b) {
        return Vector3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    };
    // This short form holds only for unit quaternions. Turning (1, 0, 0) by 90 degrees about z
    // gives t = (0, 1.414, 0) and the result (0, 1, 0).
    Vector3 t = cross(q, v) * 2.0f;
    return v + t * w + cross(q, t);
}

Vector3 Quaternion::eulerAngles() const {
    auto wrap = [](float deg) {
        float d = std::fmod(deg, 360.0f);
        return d < 0 ? d + 360.0f : d;
    };
    float sinX = 2 * (w * x - y * z);
    // Rounding can push sinX just past 1, where asin would return NaN.
    float ex = std::abs(sinX) >= 1 ? std::copysign(90.0f, sinX) : std::asin(sinX) * Mathf::Rad2Deg;
    float ey = std::atan2(2 * (w * y + x * z), 1 - 2 * (x * x + y * y)) * Mathf::Rad2Deg;
    float ez = std::atan2(2 * (w * z + x * y), 1 - 2 * (x * x + z * z)) * Mathf::Rad2Deg;
    return {wrap(ex), wrap(ey), wrap(ez)};
}

}  // namespace engine
