#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/physics/Collider2D.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Contact.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {
namespace {

constexpr std::int32_t kCellLimit = 1 << 28;   // keeps far-off or broken positions in int range
constexpr int kBigCells = 64;                  // a shape over this many cells skips the grid

std::int32_t cellOf(float v, float invCell) {
    float c = std::floor(v * invCell);
    if (!(c > -kCellLimit)) return -kCellLimit;   // also catches NaN
    if (c > kCellLimit) return kCellLimit;
    return static_cast<std::int32_t>(c);
}

std::uint64_t cellKey(std::int32_t x, std::int32_t y) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) | static_cast<std::uint32_t>(y);
}

std::uint32_t bucketOf(std::uint64_t key, std::uint32_t mask) {
    return static_cast<std::uint32_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;
}

std::uint64_t pairKey(std::uint32_t idA, std::uint32_t idB) {
    if (idA > idB) std::swap(idA, idB);
    return (static_cast<std::uint64_t>(idA) << 32) | idB;
}

bool isCircle(const PhysicsWorld::Body& b) { return b.shape == static_cast<std::uint8_t>(Collider2D::Shape::Circle); }

// Narrow phase. Each gives the unit normal from the first shape towards the second and the depth.

bool circleCircle(const PhysicsWorld::Body& a, const PhysicsWorld::Body& b, float& nx, float& ny, float& depth) {
    const float dx = b.cx - a.cx, dy = b.cy - a.cy, r = a.hx + b.hx;
    const float d2 = dx * dx + dy * dy;
    if (d2 >= r * r) return false;
    const float d = std::sqrt(d2);
    if (d > 1e-6f) {
        nx = dx / d;
        ny = dy / d;
    } else {
        nx = ny = 0;   // same centre: the caller picks a direction
    }
    depth = r - d;
    return depth > 0;
}

bool circleBox(const PhysicsWorld::Body& c, const PhysicsWorld::Body& b, float& nx, float& ny, float& depth) {
    const float px = c.cx - b.cx, py = c.cy - b.cy;
    const float lx = px * b.ux + py * b.uy, ly = -px * b.uy + py * b.ux;   // in the box's frame
    const float qx = std::clamp(lx, -b.hx, b.hx), qy = std::clamp(ly, -b.hy, b.hy);
    const float dx = lx - qx, dy = ly - qy, r = c.hx;
    const float d2 = dx * dx + dy * dy;
    float ox, oy;   // box towards circle, box frame
    if (d2 > 0) {
        if (d2 >= r * r) return false;
        const float d = std::sqrt(d2);
        ox = dx / d;
        oy = dy / d;
        depth = r - d;
    } else {   // centre inside: out through the nearest side
        const float gapX = b.hx - std::abs(lx), gapY = b.hy - std::abs(ly);
        if (gapX < gapY) {
            ox = lx < 0 ? -1.0f : 1.0f;
            oy = 0;
            depth = r + gapX;
        } else {
            ox = 0;
            oy = ly < 0 ? -1.0f : 1.0f;
            depth = r + gapY;
        }
    }
    nx = -(ox * b.ux - oy * b.uy);
    ny = -(ox * b.uy + oy * b.ux);
    return depth > 0;
}

bool boxBox(const PhysicsWorld::Body& a, const PhysicsWorld::Body& b, float& nx, float& ny, float& depth) {
    const float axes[4][2] = {{a.ux, a.uy}, {-a.uy, a.ux}, {b.ux, b.uy}, {-b.uy, b.ux}};
    const float dx = b.cx - a.cx, dy = b.cy - a.cy;
    depth = INFINITY;
    for (const auto& u : axes) {
        const float ra = a.hx * std::abs(u[0] * a.ux + u[1] * a.uy) + a.hy * std::abs(-u[0] * a.uy + u[1] * a.ux);
        const float rb = b.hx * std::abs(u[0] * b.ux + u[1] * b.uy) + b.hy * std::abs(-u[0] * b.uy + u[1] * b.ux);
        const float dist = u[0] * dx + u[1] * dy;
        const float overlap = ra + rb - std::abs(dist);
        if (overlap <= 0) return false;
        if (overlap < depth) {
            depth = overlap;
            nx = dist < 0 ? -u[0] : u[0];
            ny = dist < 0 ? -u[1] : u[1];
        }
    }
    return true;
}

bool overlap(const PhysicsWorld::Body& a, const PhysicsWorld::Body& b, float& nx, float& ny, float& depth) {
    if (isCircle(a)) return isCircle(b) ? circleCircle(a, b, nx, ny, depth) : circleBox(a, b, nx, ny, depth);
    if (!isCircle(b)) return boxBox(a, b, nx, ny, depth);
    if (!circleBox(b, a, nx, ny, depth)) return false;
    nx = -nx;
    ny = -ny;
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

void PhysicsWorld::PairSet::reset(std::size_t expected) {
    std::size_t cap = std::bit_ceil(std::max<std::size_t>(64, expected * 2));
    if (keys.size() < cap) keys.resize(cap);
    std::fill(keys.begin(), keys.end(), 0);
    mask = keys.size() - 1;
    count = 0;
}

void PhysicsWorld::PairSet::insert(std::uint64_t key) {
    for (std::uint64_t i = (key * 0x9E3779B97F4A7C15ull) >> 20;; ++i) {
        std::uint64_t& slot = keys[i & mask];
        if (slot == key) return;
        if (slot == 0) {
            slot = key;
            ++count;
            return;
        }
    }
}

bool PhysicsWorld::PairSet::contains(std::uint64_t key) const {
    if (keys.empty()) return false;
    for (std::uint64_t i = (key * 0x9E3779B97F4A7C15ull) >> 20;; ++i) {
        const std::uint64_t slot = keys[i & mask];
        if (slot == key) return true;
        if (slot == 0) return false;
    }
}

// ---------------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(World& world) : world_(world) {}

PhysicsWorld::~PhysicsWorld() {
    // The World may already be gone: touch only the colliders still registered.
    for (auto* c : colliders_)
        if (c) {
            c->physics_ = nullptr;
            c->slot_ = -1;
        }
}

void PhysicsWorld::add(Collider2D& c) {
    if (c.physics_ == this) return;
    c.physics_ = this;
    c.slot_ = static_cast<int>(colliders_.size());
    c.id_ = nextId_++;
    if (nextId_ == 0) nextId_ = 1;
    colliders_.push_back(&c);
}

void PhysicsWorld::remove(Collider2D& c) {
    if (c.physics_ != this) return;
    colliders_[static_cast<std::size_t>(c.slot_)] = nullptr;
    holes_ = true;
    c.physics_ = nullptr;
    c.slot_ = -1;
    c.id_ = 0;
}

void PhysicsWorld::physicsStep(float) { step(); }

void PhysicsWorld::step() {
    if (!scanned_) {
        // Colliders that came into play before this system was added to the World.
        scanned_ = true;
        for (auto* comp : world_.components())
            if (auto* c = dynamic_cast<Collider2D*>(comp); c && c->isActiveAndEnabled() && !c->physics_) add(*c);
    }
    compact();
    gather();
    buildGrid();
    findPairs();
    push();
    deliver();
}

void PhysicsWorld::compact() {
    if (!holes_) return;
    holes_ = false;
    std::erase(colliders_, nullptr);   // stable: the order of coming into play is kept
    for (std::size_t i = 0; i < colliders_.size(); ++i) colliders_[i]->slot_ = static_cast<int>(i);
}

void PhysicsWorld::gather() {
    const std::size_t n = colliders_.size();
    bodies_.resize(n);
    invCell_ = 1.0f / std::max(cellSize, 1e-3f);
    for (std::size_t i = 0; i < n; ++i) {
        Collider2D& c = *colliders_[i];
        Body& b = bodies_[i];
        const Transform& t = c.gameObject().transform();
        const Vector3 pos = t.position();
        const Quaternion q = t.rotation();
        const Vector3 s = t.lossyScale();
        b.collider = &c;
        b.object = &c.gameObject();
        b.trigger = c.isTrigger;
        b.unit = c.isUnit();
        b.shape = static_cast<std::uint8_t>(c.shape());
        b.cx = pos.x;
        b.cy = pos.y;
        if (c.offset.x != 0 || c.offset.y != 0) {
            const Vector3 off = q.rotate({c.offset.x * s.x, c.offset.y * s.y, 0});
            b.cx += off.x;
            b.cy += off.y;
        }
        float ex, ey;
        if (c.shape() == Collider2D::Shape::Circle) {
            b.ux = 1;
            b.uy = 0;
            b.hx = b.hy = static_cast<CircleCollider2D&>(c).radius * std::max(std::abs(s.x), std::abs(s.y));
            ex = ey = b.hx;
        } else {
            // The object's x axis as it lies in the plane.
            float ax = 1 - 2 * (q.y * q.y + q.z * q.z), ay = 2 * (q.x * q.y + q.w * q.z);
            const float len = std::sqrt(ax * ax + ay * ay);
            if (len > 1e-6f) {
                ax /= len;
                ay /= len;
            } else {
                ax = 1;
                ay = 0;
            }
            const Vector2 size = static_cast<BoxCollider2D&>(c).size;
            b.ux = ax;
            b.uy = ay;
            b.hx = std::abs(size.x * s.x) * 0.5f;
            b.hy = std::abs(size.y * s.y) * 0.5f;
            ex = std::abs(ax) * b.hx + std::abs(ay) * b.hy;
            ey = std::abs(ay) * b.hx + std::abs(ax) * b.hy;
        }
        b.minX = b.cx - ex;
        b.maxX = b.cx + ex;
        b.minY = b.cy - ey;
        b.maxY = b.cy + ey;
        if (!std::isfinite(b.minX + b.maxX + b.minY + b.maxY)) {
            // A broken position or size touches nothing.
            b.cellX0 = b.cellY0 = 1;
            b.cellX1 = b.cellY1 = 0;
            b.big = false;
            continue;
        }
        b.cellX0 = cellOf(b.minX, invCell_);
        b.cellY0 = cellOf(b.minY, invCell_);
        b.cellX1 = cellOf(b.maxX, invCell_);
        b.cellY1 = cellOf(b.maxY, invCell_);
        const std::int64_t cells = (std::int64_t{b.cellX1} - b.cellX0 + 1) * (std::int64_t{b.cellY1} - b.cellY0 + 1);
        b.big = cells > kBigCells;
    }
}

void PhysicsWorld::buildGrid() {
    big_.clear();
    std::size_t total = 0;
    for (std::uint32_t i = 0; i < bodies_.size(); ++i) {
        const Body& b = bodies_[i];
        if (b.big) {
            big_.push_back(i);
            continue;
        }
        if (b.cellX1 < b.cellX0) continue;
        total += static_cast<std::size_t>(b.cellX1 - b.cellX0 + 1) * static_cast<std::size_t>(b.cellY1 - b.cellY0 + 1);
    }
    const std::size_t buckets = std::bit_ceil(std::max<std::size_t>(64, total * 2));
    bucketMask_ = static_cast<std::uint32_t>(buckets - 1);
    bucketStart_.assign(buckets + 1, 0);
    entries_.resize(total);

    // Counting sort by bucket: counts, starts, then entries in body order within each bucket.
    for (const Body& b : bodies_) {
        if (b.big) continue;
        for (std::int32_t y = b.cellY0; y <= b.cellY1; ++y)
            for (std::int32_t x = b.cellX0; x <= b.cellX1; ++x) ++bucketStart_[bucketOf(cellKey(x, y), bucketMask_) + 1];
    }
    for (std::size_t i = 1; i <= buckets; ++i) bucketStart_[i] += bucketStart_[i - 1];
    bucketFill_.assign(bucketStart_.begin(), bucketStart_.end() - 1);
    for (std::uint32_t i = 0; i < bodies_.size(); ++i) {
        const Body& b = bodies_[i];
        if (b.big) continue;
        for (std::int32_t y = b.cellY0; y <= b.cellY1; ++y)
            for (std::int32_t x = b.cellX0; x <= b.cellX1; ++x) {
                const std::uint64_t key = cellKey(x, y);
                entries_[bucketFill_[bucketOf(key, bucketMask_)]++] = {key, i};
            }
    }
}

void PhysicsWorld::findPairs() {
    pairs_.clear();
    pushX_.assign(bodies_.size(), 0.0f);
    pushY_.assign(bodies_.size(), 0.0f);
    const auto n = static_cast<std::uint32_t>(bodies_.size());
    for (std::uint32_t i = 0; i < n; ++i) {
        const Body& a = bodies_[i];
        if (a.big) continue;
        for (std::int32_t y = a.cellY0; y <= a.cellY1; ++y)
            for (std::int32_t x = a.cellX0; x <= a.cellX1; ++x) {
                const std::uint64_t key = cellKey(x, y);
                const std::uint32_t bucket = bucketOf(key, bucketMask_);
                for (std::uint32_t e = bucketStart_[bucket], end = bucketStart_[bucket + 1]; e < end; ++e) {
                    const Entry& entry = entries_[e];
                    if (entry.body <= i || entry.cell != key) continue;
                    const Body& b = bodies_[entry.body];
                    // Two shapes share several cells; the pair is taken only in the one holding
                    // the low corner of their boxes' overlap.
                    if (std::max(a.cellX0, b.cellX0) != x || std::max(a.cellY0, b.cellY0) != y) continue;
                    testPair(i, entry.body);
                }
            }
    }
    for (std::size_t k = 0; k < big_.size(); ++k) {
        const std::uint32_t i = big_[k];
        for (std::uint32_t j = 0; j < n; ++j) {
            if (j == i || (bodies_[j].big && j < i)) continue;
            testPair(std::min(i, j), std::max(i, j));
        }
    }
}

void PhysicsWorld::testPair(std::uint32_t ia, std::uint32_t ib) {
    const Body& a = bodies_[ia];
    const Body& b = bodies_[ib];
    if (a.maxX <= b.minX || b.maxX <= a.minX || a.maxY <= b.minY || b.maxY <= a.minY) return;
    if (a.object == b.object) return;
    float nx = 0, ny = 0, depth = 0;
    if (!overlap(a, b, nx, ny, depth)) return;
    if (nx == 0 && ny == 0) {
        // Same centre: a direction of their own, the same on every run.
        const std::uint32_t h = (ia * 0x9E3779B1u) ^ (ib * 0x85EBCA77u);
        const float angle = static_cast<float>(h >> 16) * (6.2831853f / 65536.0f);
        nx = std::cos(angle);
        ny = std::sin(angle);
    }
    const bool trigger = a.trigger || b.trigger;
    pairs_.push_back({ia, ib, nx, ny, trigger});
    if (trigger || !(a.unit || b.unit)) return;
    const float share = (a.unit && b.unit ? 0.5f : 1.0f) * depth * pushShare;
    if (a.unit) {
        pushX_[ia] -= nx * share;
        pushY_[ia] -= ny * share;
    }
    if (b.unit) {
        pushX_[ib] += nx * share;
        pushY_[ib] += ny * share;
    }
}

void PhysicsWorld::push() {
    maxPush_ = 0;
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
        const float dx = pushX_[i], dy = pushY_[i];
        if (dx == 0 && dy == 0) continue;
        Body& b = bodies_[i];
        Transform& t = b.object->transform();
        const Vector3 p = t.position();
        t.setPosition({p.x + dx, p.y + dy, p.z});
        b.cx += dx;
        b.cy += dy;
        b.minX += dx;
        b.maxX += dx;
        b.minY += dy;
        b.maxY += dy;
        maxPush_ = std::max(maxPush_, std::max(std::abs(dx), std::abs(dy)));
    }
}

void PhysicsWorld::deliver() {
    std::size_t triggerPairs = 0;
    for (const Pair& p : pairs_) triggerPairs += p.trigger;
    triggersNow_.reset(triggerPairs);
    for (const Pair& p : pairs_) {
        if (!stillInPlay(p.a) || !stillInPlay(p.b)) continue;
        if (p.trigger) {
            const std::uint64_t key = pairKey(bodies_[p.a].collider->id_, bodies_[p.b].collider->id_);
            triggersNow_.insert(key);
            if (triggersBefore_.contains(key)) continue;   // began on an earlier step
        }
        if (tell(p.a, p.b, p.nx, p.ny, p.trigger)) tell(p.b, p.a, -p.nx, -p.ny, p.trigger);
    }
    std::swap(triggersBefore_, triggersNow_);
}

bool PhysicsWorld::tell(std::uint32_t self, std::uint32_t other, float nx, float ny, bool trigger) {
    Collider2D* mine = bodies_[self].collider;
    Collider2D* theirs = bodies_[other].collider;
    const Contact contact{mine, theirs, &theirs->gameObject(), {nx, ny}, trigger};
    const auto& components = mine->gameObject().components();
    // Index loop and a check before every call: a handler may add components, disable a
    // collider or take either object out of play.
    for (std::size_t k = 0; k < components.size(); ++k) {
        if (!stillInPlay(self) || !stillInPlay(other)) return false;
        Component* c = components[k].get();
        if (!c->isActiveAndEnabled()) continue;
        if (trigger)
            c->onTriggerEnter(contact);
        else
            c->onCollisionStay(contact);
    }
    return stillInPlay(self) && stillInPlay(other);
}

// ---------------------------------------------------------------------------------------------

template <class Fn>
void PhysicsWorld::query(float minX, float minY, float maxX, float maxY, Fn&& fn) const {
    if (bodies_.empty() || bucketStart_.empty()) return;
    // Pushed shapes may have left their cells by up to the largest push.
    const std::int32_t x0 = cellOf(minX - maxPush_, invCell_), x1 = cellOf(maxX + maxPush_, invCell_);
    const std::int32_t y0 = cellOf(minY - maxPush_, invCell_), y1 = cellOf(maxY + maxPush_, invCell_);
    if (std::int64_t{x1} - x0 > 4096 || std::int64_t{y1} - y0 > 4096) {
        for (std::uint32_t i = 0; i < bodies_.size(); ++i) fn(i);
        return;
    }
    for (std::int32_t y = y0; y <= y1; ++y)
        for (std::int32_t x = x0; x <= x1; ++x) {
            const std::uint64_t key = cellKey(x, y);
            const std::uint32_t bucket = bucketOf(key, bucketMask_);
            for (std::uint32_t e = bucketStart_[bucket], end = bucketStart_[bucket + 1]; e < end; ++e) {
                const Entry& entry = entries_[e];
                if (entry.cell != key) continue;
                const Body& b = bodies_[entry.body];
                if (std::max(b.cellX0, x0) != x || std::max(b.cellY0, y0) != y) continue;   // once per shape
                fn(entry.body);
            }
        }
    for (std::uint32_t i : big_) fn(i);
}

int PhysicsWorld::overlapCircle(Vector2 center, float radius, std::span<Collider2D*> out, bool withTriggers) const {
    Body probe{};
    probe.cx = center.x;
    probe.cy = center.y;
    probe.hx = probe.hy = std::max(radius, 0.0f);
    probe.ux = 1;
    probe.shape = static_cast<std::uint8_t>(Collider2D::Shape::Circle);
    int found = 0;
    query(center.x - probe.hx, center.y - probe.hy, center.x + probe.hx, center.y + probe.hy, [&](std::uint32_t i) {
        const Body& b = bodies_[i];
        if (!stillInPlay(i) || (b.trigger && !withTriggers)) return;
        float nx, ny, depth;
        if (!overlap(probe, b, nx, ny, depth)) return;
        if (found < static_cast<int>(out.size())) out[static_cast<std::size_t>(found)] = b.collider;
        ++found;
    });
    return std::min(found, static_cast<int>(out.size()));
}

int PhysicsWorld::overlapPoint(Vector2 point, std::span<Collider2D*> out, bool withTriggers) const {
    return overlapCircle(point, 0, out, withTriggers);
}

}  // namespace engine
