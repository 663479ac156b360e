#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#include "engine/physics/Collider2D.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Contact.h"
#include "engine/physics/Rigidbody2D.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {
namespace {

bool boxesOverlap(float ax, float ay, float aex, float aey, float bx, float by, float bex, float bey) {
    return std::abs(ax - bx) < aex + bex && std::abs(ay - by) < aey + bey;
}

std::uint64_t pairKey(std::uint32_t idA, std::uint32_t idB) {
    if (idA > idB) std::swap(idA, idB);
    return (static_cast<std::uint64_t>(idA) << 32) | idB;
}

/// Room for half as much again before a vector that must hold n grows: assign() would
/// otherwise allocate exactly n each time the crowd reaches a new peak.
template <class V>
void roomFor(V& v, std::size_t n) {
    if (v.capacity() < n) v.reserve(n + n / 2);
}

/// The most cells the grid may have for `bodies` shapes: four per shape, at least 1,024.
std::size_t cellBudget(std::size_t bodies) { return std::max<std::size_t>(1024, bodies * 4); }

bool isCircle(const PhysicsWorld::Body& b) { return b.shape == static_cast<std::uint8_t>(Collider2D::Shape::Circle); }

constexpr std::uint8_t kCircleFlag = 1, kTriggerFlag = 2, kUnitFlag = 4;
// The objects told lie all over the heap. Each pair's chain is asked for in two stages, so a
// hint never waits on a load: the objects some pairs ahead, their lists of components nearer.
constexpr std::size_t kFetchObjects = 16, kFetchLists = 8;   // pairs ahead
// So are the objects of the colliders gathered: asked for from their flat list, colliders ahead.
constexpr std::size_t kFetchObjectsAhead = 16;

/// Two bodies whose tags stand on opposite sides of one rule of ignoreContacts (bit 2r: the
/// first tag of rule r, bit 2r + 1: the second).
bool quietPair(std::uint8_t a, std::uint8_t b) {
    constexpr std::uint8_t kFirst = 0x55;
    return ((a & (b >> 1) & kFirst) | (b & (a >> 1) & kFirst)) != 0;
}

std::uint8_t flagsOf(const PhysicsWorld::Body& b) {
    return static_cast<std::uint8_t>((isCircle(b) ? kCircleFlag : 0) | (b.trigger ? kTriggerFlag : 0) |
                                     (b.unit ? kUnitFlag : 0));
}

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
    // Grown with room to spare, so a crowd that thickens does not allocate step after step.
    if (keys.empty() || keys.size() < expected * 2) keys.resize(std::bit_ceil(std::max<std::size_t>(256, expected * 8)));
    std::fill(keys.begin(), keys.end(), 0);
    mask = keys.size() - 1;
    count = 0;
}

void PhysicsWorld::PairSet::reserve(std::size_t expected) {
    keys.reserve(std::bit_ceil(std::max<std::size_t>(256, expected * 8)));   // as reset grows it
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

void PhysicsWorld::Widest::add(float w) {
    // Kept smallest first; a crowd of one size passes with one compare per shape.
    if (kept == kKeep && w <= widths[0]) return;
    std::size_t at;
    if (kept == kKeep) {   // drop the smallest, move the rest down until w fits
        at = 0;
        while (at + 1 < kept && widths[at + 1] < w) {
            widths[at] = widths[at + 1];
            ++at;
        }
    } else {   // still filling: insert in order
        at = kept++;
        while (at > 0 && widths[at - 1] > w) {
            widths[at] = widths[at - 1];
            --at;
        }
    }
    widths[at] = w;
}

float PhysicsWorld::Widest::width() const {
    // The widest but the few widest; with only a few shapes, simply the widest.
    if (kept == 0) return 0;
    return kept < kKeep ? widths[kept - 1] : widths[0];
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
    objectOf_.push_back(&c.gameObject());
    facts_.push_back(factsOf(c));
}

PhysicsWorld::Facts PhysicsWorld::factsOf(const Collider2D& c) {
    return {c.offset_.x, c.offset_.y, {c.extent_[0], c.extent_[1]}, static_cast<std::uint8_t>(c.shape_), c.isTrigger_, c.isUnit(),
            c.offset_.x == 0 && c.offset_.y == 0};
}

void PhysicsWorld::refresh(const Collider2D& c) {
    if (c.physics_ == this) facts_[static_cast<std::size_t>(c.slot_)] = factsOf(c);
}

void PhysicsWorld::remove(Collider2D& c) {
    if (c.physics_ != this) return;
    const auto slot = static_cast<std::size_t>(c.slot_);
    colliders_[slot] = nullptr;
    if (slot < inPlay_.size()) inPlay_[slot] = 0;
    holes_ = true;
    c.physics_ = nullptr;
    c.slot_ = -1;
    c.id_ = 0;
}

void PhysicsWorld::reserveAhead(const World& world) {
    const std::size_t n = world.countAtReserve<Collider2D>();
    // Leaving play leaves a hole until the next step: twice the room between compactions.
    colliders_.reserve(n * 2);
    objectOf_.reserve(n * 2);
    facts_.reserve(n * 2);
    roomFor(bodies_, n);
    roomFor(inPlay_, n * 2);
    roomFor(cellOf_, n);
    roomFor(entries_, n);
    for (auto* v : {&gridX_, &gridY_, &gridEx_, &gridEy_}) roomFor(*v, n + kLanes);
    roomFor(gridFlags_, n + kLanes);
    roomFor(pushX_, n);
    roomFor(pushY_, n);
    roomFor(big_, n);
    roomFor(hits_, n);
    roomFor(widths_, n);
    const std::size_t cells = cellBudget(n) + 1;   // as many cells as buildGrid may lay, one to spare
    roomFor(cellStart_, cells + 1);
    roomFor(cellFill_, cells);
    roomFor(occupied_, cells);
    if (pairs_.capacity() < n * 8) pairs_.reserve(n * 8);
    triggersBefore_.reserve(n);
    triggersNow_.reserve(n);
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
    // Stable: the order of coming into play is kept.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < colliders_.size(); ++i)
        if (colliders_[i]) {
            colliders_[kept] = colliders_[i];
            objectOf_[kept] = objectOf_[i];
            facts_[kept] = facts_[i];
            colliders_[kept]->slot_ = static_cast<int>(kept);
            ++kept;
        }
    colliders_.resize(kept);
    objectOf_.resize(kept);
    facts_.resize(kept);
}

void PhysicsWorld::gather() {
    const std::size_t n = colliders_.size();
    roomFor(bodies_, n);
    roomFor(inPlay_, n);
    bodies_.resize(n);
    inPlay_.assign(n, 1);
    if (pairs_.capacity() < n * 4) pairs_.reserve(n * 8);   // room for a packed crowd
    widest_.clear();
    minX_ = minY_ = INFINITY;
    maxX_ = maxY_ = -INFINITY;
    for (std::size_t i = 0; i < n; ++i) {
        // The object's tag, parent and transform, asked for ahead: the only lines read out of the
        // flat lists.
        if (i + kFetchObjectsAhead < n) objectOf_[i + kFetchObjectsAhead]->prefetch();
        const Facts& c = facts_[i];
        Body& b = bodies_[i];
        const GameObject& object = *objectOf_[i];
        const Transform& t = object.transform();
        const bool circle = c.shape == static_cast<std::uint8_t>(Collider2D::Shape::Circle);
        const bool centred = c.centred;
        // A centred circle needs no turn; a root object's local values are its world values.
        const bool plainCircle = circle && centred;
        const bool root = object.parent() == nullptr;
        const Vector3 pos = root ? t.localPosition() : t.position();
        const Quaternion q = plainCircle ? Quaternion{} : root ? t.localRotation() : t.rotation();
        const Vector3 s = root ? t.localScale() : t.lossyScale();
        b.collider = colliders_[i];
        b.object = objectOf_[i];
        b.trigger = c.trigger;
        b.unit = c.unit;
        b.shape = c.shape;
        b.cx = pos.x;
        b.cy = pos.y;
        if (!centred) {
            const Vector3 off = q.rotate({c.offsetX * s.x, c.offsetY * s.y, 0});
            b.cx += off.x;
            b.cy += off.y;
        }
        float ex, ey;
        if (circle) {
            b.ux = 1;
            b.uy = 0;
            b.hx = b.hy = c.extent[0] * std::max(std::abs(s.x), std::abs(s.y));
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
            const Vector2 size{c.extent[0], c.extent[1]};
            b.ux = ax;
            b.uy = ay;
            b.hx = std::abs(size.x * s.x) * 0.5f;
            b.hy = std::abs(size.y * s.y) * 0.5f;
            ex = std::abs(ax) * b.hx + std::abs(ay) * b.hy;
            ey = std::abs(ay) * b.hx + std::abs(ax) * b.hy;
        }
        b.ex = ex;
        b.ey = ey;
        b.broken = !std::isfinite(b.cx + b.cy + ex + ey);
        const auto tag = static_cast<std::size_t>(b.object->tagId());
        b.quiet = tag < sidesOfTag_.size() ? sidesOfTag_[tag] : 0;
        b.big = false;
        if (b.broken) continue;
        widest_.add(2 * std::max(ex, ey));
        minX_ = std::min(minX_, b.cx);
        maxX_ = std::max(maxX_, b.cx);
        minY_ = std::min(minY_, b.cy);
        maxY_ = std::max(maxY_, b.cy);
    }
}

std::int32_t PhysicsWorld::column(float x) const {
    const float c = (x - originX_) * invCell_;   // NaN and far strays land on an edge
    return c >= 1 ? std::min(static_cast<std::int32_t>(std::min(c, 1e9f)), columns_ - 1) : 0;
}

std::int32_t PhysicsWorld::row(float y) const {
    const float r = (y - originY_) * invCell_;
    return r >= 1 ? std::min(static_cast<std::int32_t>(std::min(r, 1e9f)), rows_ - 1) : 0;
}

float PhysicsWorld::middle(int axis) {
    // The value std::nth_element would put at the middle of the centres along one axis. It
    // moves little from step to step: last step's, with a window about it, holds it most of the
    // time, and only the few centres in that window are ordered. The counts prove the window
    // right, so the value is the same whichever way it is found.
    Guess& g = guess_[axis];
    roomFor(widths_, bodies_.size());
    widths_.resize(bodies_.size());
    float* values = widths_.data();
    const float lo = g.at - g.half, hi = g.at + g.half;
    std::size_t count = 0, below = 0, inside = 0;
    for (const Body& b : bodies_) {   // without branches: the inside ones packed at the front
        const float v = axis ? b.cy : b.cx;
        const bool ok = !b.broken;
        count += ok;
        below += ok & (v < lo);
        values[inside] = v;
        inside += ok & (v >= lo) & (v <= hi);
    }
    const std::size_t k = count / 2;
    const bool held = k >= below && k < below + inside;
    if (!held) {   // moved too far: every centre, as before
        inside = 0;
        for (const Body& b : bodies_) {
            values[inside] = axis ? b.cy : b.cx;
            inside += !b.broken;
        }
        below = 0;
    }
    float* mid = values + (k - below);
    std::nth_element(values, mid, values + inside);
    // About a dozen centres in the window: few to order, room for the crowd to move.
    const float half = !held || inside < 6 ? g.half * 2 : inside > 24 ? g.half * 0.5f : g.half;
    g.half = std::clamp(half, 1e-3f, 1e6f);
    g.at = *mid;
    return *mid;
}

void PhysicsWorld::buildGrid() {
    placeWindow();
    sortIntoCells();
}

void PhysicsWorld::placeWindow() {
    // The cell is as wide as the widest shape but the few widest, so a shape in the grid can
    // touch only shapes whose centres lie in its own or a neighbouring cell.
    cell_ = std::max({widest_.width(), cellSize, 1e-3f});
    invCell_ = 1.0f / cell_;

    const float minX = minX_, minY = minY_, maxX = maxX_, maxY = maxY_;   // centres of them all
    const bool any = minX <= maxX;

    // The window: the crowd's bounds, or, when strays make those too wide for the cell budget,
    // a window of that budget about the middle of the crowd.
    const double budget = static_cast<double>(cellBudget(bodies_.size()));
    double columns = any ? std::floor((double{maxX} - minX) * invCell_) + 1 : 1;
    double rows = any ? std::floor((double{maxY} - minY) * invCell_) + 1 : 1;
    originX_ = any ? minX : 0;
    originY_ = any ? minY : 0;
    if (columns * rows > budget) {
        const double side = std::floor(std::sqrt(budget));
        double newColumns = side, newRows = side;
        if (rows <= side) {
            newRows = rows;
            newColumns = std::floor(budget / rows);
        } else if (columns <= side) {
            newColumns = columns;
            newRows = std::floor(budget / columns);
        }
        if (newColumns < columns) originX_ = middle(0) - static_cast<float>(newColumns * 0.5) * cell_;
        if (newRows < rows) originY_ = middle(1) - static_cast<float>(newRows * 0.5) * cell_;
        columns = newColumns;
        rows = newRows;
    }
    columns_ = static_cast<std::int32_t>(columns);
    rows_ = static_cast<std::int32_t>(rows);
}

void PhysicsWorld::sortIntoCells() {
    // Counting sort by cell: counts, starts, then entries in body order within each cell.
    const std::size_t cells = static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_);
    roomFor(cellStart_, cells + 1);
    roomFor(cellFill_, cells);
    roomFor(cellOf_, bodies_.size());
    cellStart_.assign(cells + 1, 0);
    cellOf_.resize(bodies_.size());
    big_.clear();
    std::size_t total = 0;
    for (std::uint32_t i = 0; i < bodies_.size(); ++i) {
        Body& b = bodies_[i];
        if (b.broken) continue;
        b.big = 2 * std::max(b.ex, b.ey) > cell_;
        if (b.big) {
            big_.push_back(i);
            continue;
        }
        const std::uint32_t c = static_cast<std::uint32_t>(row(b.cy) * columns_ + column(b.cx));
        cellOf_[i] = c;
        ++cellStart_[c + 1];
        ++total;
    }
    roomFor(entries_, total);
    entries_.resize(total);
    for (auto* v : {&gridX_, &gridY_, &gridEx_, &gridEy_}) {
        roomFor(*v, total + kLanes);
        v->resize(total + kLanes);   // a block of lanes may read past the last entry
    }
    roomFor(gridFlags_, total + kLanes);
    gridFlags_.resize(total + kLanes);
    // Starts from counts, and the cells that hold any, in order: most of a crowd's window is empty.
    if (occupied_.size() < cells) {   // only ever grows: resizing down and up would clear it each step
        roomFor(occupied_, cells);
        occupied_.resize(cells);
    }
    std::uint32_t* occupied = occupied_.data();
    std::uint32_t* start = cellStart_.data();
    std::size_t held = 0;
    for (std::size_t c = 1; c <= cells; ++c) {
        occupied[held] = static_cast<std::uint32_t>(c - 1);
        held += start[c] != 0;
        start[c] += start[c - 1];
    }
    occupiedCount_ = held;
    cellFill_.assign(cellStart_.begin(), cellStart_.end() - 1);
    for (std::uint32_t i = 0; i < bodies_.size(); ++i) {
        const Body& b = bodies_[i];
        if (b.broken || b.big) continue;
        const std::uint32_t at = cellFill_[cellOf_[i]]++;
        entries_[at] = {b.cx, b.cy, b.ex, b.ey, b.object, i, flagsOf(b), b.quiet};
        gridX_[at] = b.cx;
        gridY_[at] = b.cy;
        gridEx_[at] = b.ex;
        gridEy_[at] = b.ey;
        gridFlags_[at] = flagsOf(b);
    }
}

void PhysicsWorld::findPairs() {
    pairs_.clear();
    quietPairs_ = 0;
    roomFor(pushX_, bodies_.size());
    roomFor(pushY_, bodies_.size());
    pushX_.assign(bodies_.size(), 0.0f);
    pushY_.assign(bodies_.size(), 0.0f);
    const auto n = static_cast<std::uint32_t>(bodies_.size());
    // Each shape against the later ones in its cell and the cell to its right (one run of
    // entries), then the three cells above (another): every neighbouring pair exactly once.
    const Entry* entries = entries_.data();
    const std::uint32_t* start = cellStart_.data();
    const std::int32_t columns = columns_, rows = rows_;
    for (const std::uint32_t c : std::span(occupied_.data(), occupiedCount_)) {
        const auto y = static_cast<std::int32_t>(c / static_cast<std::uint32_t>(columns));
        const std::int32_t x = static_cast<std::int32_t>(c) - y * columns;
        const std::uint32_t begin = start[c], end = start[c + 1];
        const std::uint32_t sideEnd = start[x + 1 < columns ? c + 2 : c + 1];
        std::uint32_t aboveBegin = 0, aboveEnd = 0;
        if (y + 1 < rows) {
            const std::uint32_t above = c + static_cast<std::uint32_t>(columns);
            aboveBegin = start[x > 0 ? above - 1 : above];
            aboveEnd = start[x + 1 < columns ? above + 2 : above + 1];
        }
        scanCell(begin, end, sideEnd, aboveBegin, aboveEnd);
    }
    // The widest against the grid's cells under their box and against the later widest; the
    // hits are tested in body order, as a scan of every body would meet them.
    roomFor(hits_, n);
    for (std::size_t k = 0; k < big_.size(); ++k) {
        const std::uint32_t i = big_[k];
        const Body& a = bodies_[i];
        hits_.clear();
        // A shape in the grid reaches half a cell from its centre; a whole cell is room to spare
        // for the rounding of the cell edges.
        const std::int32_t x0 = column(a.cx - a.ex - cell_), x1 = column(a.cx + a.ex + cell_);
        const std::int32_t y0 = row(a.cy - a.ey - cell_), y1 = row(a.cy + a.ey + cell_);
        for (std::int32_t y = y0; y <= y1; ++y) {
            const std::uint32_t c = static_cast<std::uint32_t>(y * columns);
            for (std::uint32_t e = start[c + static_cast<std::uint32_t>(x0)], end = start[c + static_cast<std::uint32_t>(x1) + 1];
                 e < end; ++e) {
                const Body& b = bodies_[entries[e].body];
                if (boxesOverlap(a.cx, a.cy, a.ex, a.ey, b.cx, b.cy, b.ex, b.ey)) hits_.push_back(entries[e].body);
            }
        }
        for (std::size_t m = k + 1; m < big_.size(); ++m) {
            const Body& b = bodies_[big_[m]];
            if (boxesOverlap(a.cx, a.cy, a.ex, a.ey, b.cx, b.cy, b.ex, b.ey)) hits_.push_back(big_[m]);
        }
        std::sort(hits_.begin(), hits_.end());
        for (const std::uint32_t j : hits_) testPair(std::min(i, j), std::max(i, j));
    }
}

/// The sift of one shape against kLanes entries of the grid at once, from the grid's columns of
/// boxes: the same tests as one at a time (adds, products and compares of floats come out the
/// same in a vector), in lanes where the target has them, one by one elsewhere.
struct PhysicsWorld::Sifter {
    const float *x, *y, *ex, *ey;
    const std::uint32_t* flags;
    // The shape whose candidates come next: its centre, half extents and circle flag
    // (kCircleFlag when it is a circle), in every lane where the target has lanes.
#if defined(__SSE2__)
    __m128 meX, meY, meEx, meEy;
    __m128i meCircle;
#else
    float cx = 0, cy = 0, mex = 0, mey = 0;
    std::uint32_t circle = 0;
#endif

    explicit Sifter(const PhysicsWorld& w)
        : x(w.gridX_.data()), y(w.gridY_.data()), ex(w.gridEx_.data()), ey(w.gridEy_.data()), flags(w.gridFlags_.data()) {}
    void aim(const Entry& me) {
        const std::uint32_t meIsCircle = me.flags & kCircleFlag;
#if defined(__SSE2__)
        meX = _mm_set1_ps(me.cx);
        meY = _mm_set1_ps(me.cy);
        meEx = _mm_set1_ps(me.ex);
        meEy = _mm_set1_ps(me.ey);
        meCircle = _mm_set1_epi32(static_cast<int>(meIsCircle));
#else
        cx = me.cx;
        cy = me.cy;
        mex = me.ex;
        mey = me.ey;
        circle = meIsCircle;
#endif
    }

    /// Writes the near ones among entries from .. from + kLanes (those before `to`) to out, in
    /// order, and returns how many; out has room for kLanes.
    std::uint32_t sift(std::uint32_t from, std::uint32_t to, std::uint32_t* out) const {
#if defined(__SSE2__)
        static_assert(kLanes == 4);
        const __m128 dx = _mm_sub_ps(_mm_loadu_ps(x + from), meX);
        const __m128 dy = _mm_sub_ps(_mm_loadu_ps(y + from), meY);
        const __m128 r = _mm_add_ps(meEx, _mm_loadu_ps(ex + from));
        const __m128 d2 = _mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy));
        const __m128 circleTouch = _mm_cmplt_ps(d2, _mm_mul_ps(r, r));
        const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
        const __m128 boxTouch = _mm_and_ps(_mm_cmplt_ps(_mm_and_ps(dx, magnitude), r),
                                           _mm_cmplt_ps(_mm_and_ps(dy, magnitude), _mm_add_ps(meEy, _mm_loadu_ps(ey + from))));
        const __m128i theirs = _mm_loadu_si128(reinterpret_cast<const __m128i*>(flags + from));
        const __m128 circles = _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(theirs, meCircle), _mm_set1_epi32(kCircleFlag)));
        const __m128 touch = _mm_or_ps(_mm_and_ps(circles, circleTouch), _mm_andnot_ps(circles, boxTouch));
        // Only the lanes before `to`.
        const std::uint32_t left = to - from;
        const auto mask = static_cast<unsigned>(_mm_movemask_ps(touch)) & ((1u << (left < kLanes ? left : kLanes)) - 1);
        // The lanes that touch, packed to the front by a table of the sixteen cases.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                         _mm_add_epi32(_mm_set1_epi32(static_cast<int>(from)),
                                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(kPacked[mask].data()))));
        return kCounts[mask];   // std::popcount is a library call without a -m flag
#else
        std::uint32_t count = 0;
        for (std::uint32_t t = 0; t < kLanes; ++t) {
            const std::uint32_t at = from + t;
            const float dx = x[at] - cx, dy = y[at] - cy, r = mex + ex[at];
            const bool circles = (circle & flags[at]) != 0;
            // Both box tests always run, without a branch: an & of ints (clang flags one of bools).
            const bool touch = circles ? dx * dx + dy * dy < r * r
                                       : (static_cast<int>(std::abs(dx) < r) & static_cast<int>(std::abs(dy) < mey + ey[at])) != 0;
            out[count] = at;
            count += static_cast<std::uint32_t>(at < to && touch);
        }
        return count;
#endif
    }

#if defined(__SSE2__)
    static constexpr std::array<std::array<std::int32_t, 4>, 16> kPacked = [] {
        std::array<std::array<std::int32_t, 4>, 16> packed{};
        for (int m = 0; m < 16; ++m)
            for (int lane = 0, k = 0; lane < 4; ++lane)
                if (m & (1 << lane)) packed[static_cast<std::size_t>(m)][static_cast<std::size_t>(k++)] = lane;
        return packed;
    }();
    static constexpr std::array<std::uint32_t, 16> kCounts = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};
#endif
};

void PhysicsWorld::scanCell(std::uint32_t begin, std::uint32_t end, std::uint32_t sideEnd, std::uint32_t aboveBegin,
                            std::uint32_t aboveEnd) {
    // Locals, once for the cell's shapes: the calls below cannot move these.
    const Entry* entries = entries_.data();
    float* pushX = pushX_.data();
    float* pushY = pushY_.data();
    const float undo = pushShare;   // a local: the calls below cannot change it
    Sifter sifter(*this);
    std::size_t quietCount = 0;
    for (std::uint32_t e = begin; e < end; ++e) {
        const Entry& me = entries[e];   // entries_ stays as it is until the next step
        const bool meUnit = me.flags & kUnitFlag;
        // Near or not is a coin toss in a packed crowd, so a branch on it mispredicts half the
        // time: each run is sifted without branches, kLanes candidates at a time, into those that
        // are near, then those are handled in the same order.
        constexpr std::uint32_t kNear = 64;
        std::uint32_t near[kNear + kLanes];
        std::uint32_t nearCount = 0;
        // This shape's push, summed here in the order of its pairs; the calls out of line add to the
        // array, so it is written back before them and read again after.
        float accX = pushX[me.body], accY = pushY[me.body];
        sifter.aim(me);
        // The later entries of its cell and the next (one run), then the three cells above (another).
        std::uint32_t from = e + 1, to = sideEnd;
        bool above = false;
        for (;;) {
            while (from < to && nearCount <= kNear - kLanes) {
                nearCount += sifter.sift(from, to, near + nearCount);
                from += kLanes;
            }
            if (from >= to && !above) {
                above = true;
                from = aboveBegin;
                to = aboveEnd;
                continue;
            }
            for (std::uint32_t m = 0; m < nearCount; ++m) {
                const Entry& o = entries[near[m]];
                const bool meFirst = me.body < o.body;
                const std::uint32_t a = meFirst ? me.body : o.body, b = meFirst ? o.body : me.body;
                if ((me.flags & o.flags & kCircleFlag) && !((me.flags | o.flags) & kTriggerFlag) && me.object != o.object) {
                    // Two solid circles, the crowd's case: straight from the grid's copies (the sift's
                    // verdict on them is exact).
                    const float dx = o.cx - me.cx, dy = o.cy - me.cy, r = me.ex + o.ex;
                    const float d = std::sqrt(dx * dx + dy * dy);
                    if (d > 1e-6f) {
                        // From this shape towards the other. Negating is exact, so the pair's normal
                        // (from a to b) and the pushes of both are those of the lower body's view.
                        const float inv = 1.0f / d, nx = dx * inv, ny = dy * inv;
                        if (quietPair(me.quiet, o.quiet))
                            ++quietCount;
                        else
                            pairs_.push_back({a, b, meFirst ? nx : -nx, meFirst ? ny : -ny, false});
                        const bool otherUnit = o.flags & kUnitFlag;
                        const float share = (meUnit && otherUnit ? 0.5f : 1.0f) * (r - d) * undo;
                        const float px = nx * share, py = ny * share;
                        accX = meUnit ? accX - px : accX;
                        accY = meUnit ? accY - py : accY;
                        const float ox = pushX[o.body], oy = pushY[o.body];
                        pushX[o.body] = otherUnit ? ox + px : ox;
                        pushY[o.body] = otherUnit ? oy + py : oy;
                        continue;
                    }
                }
                pushX[me.body] = accX;
                pushY[me.body] = accY;
                nearPair(me, o);
                accX = pushX[me.body];
                accY = pushY[me.body];
            }
            nearCount = 0;
            if (from >= to) break;
        }
        pushX[me.body] = accX;
        pushY[me.body] = accY;
    }
    quietPairs_ += quietCount;
}

void PhysicsWorld::nearPair(const Entry& me, const Entry& o) {
    // The rare cases, out of line: triggers, boxes, one object's own shapes, the same centre.
    const bool meFirst = me.body < o.body;
    const std::uint32_t a = meFirst ? me.body : o.body, b = meFirst ? o.body : me.body;
    if (!(me.flags & o.flags & kCircleFlag)) {
        testPair(a, b);   // boxes overlap: the shapes decide
        return;
    }
    if (me.object == o.object) return;
    const float dx = o.cx - me.cx, dy = o.cy - me.cy, r = me.ex + o.ex;
    const float d = std::sqrt(dx * dx + dy * dy);
    const float inv = d > 1e-6f ? (meFirst ? 1.0f : -1.0f) / d : 0.0f;
    addPair(a, b, dx * inv, dy * inv, r - d, meFirst ? me.flags : o.flags, meFirst ? o.flags : me.flags);
}

void PhysicsWorld::testPair(std::uint32_t ia, std::uint32_t ib) {
    const Body& a = bodies_[ia];
    const Body& b = bodies_[ib];
    if (a.object == b.object) return;
    float nx = 0, ny = 0, depth = 0;
    if (!overlap(a, b, nx, ny, depth)) return;
    addPair(ia, ib, nx, ny, depth, flagsOf(a), flagsOf(b));
}

void PhysicsWorld::addPair(std::uint32_t ia, std::uint32_t ib, float nx, float ny, float depth, std::uint8_t fa,
                           std::uint8_t fb) {
    if (nx == 0 && ny == 0) {
        // Same centre: a direction of their own, the same on every run.
        const std::uint32_t h = (ia * 0x9E3779B1u) ^ (ib * 0x85EBCA77u);
        const float angle = static_cast<float>(h >> 16) * (6.2831853f / 65536.0f);
        nx = std::cos(angle);
        ny = std::sin(angle);
    }
    const bool trigger = (fa | fb) & kTriggerFlag;
    pairs_.push_back({ia, ib, nx, ny, trigger});
    const bool unitA = fa & kUnitFlag, unitB = fb & kUnitFlag;
    if (trigger || !(unitA || unitB)) return;
    const float share = (unitA && unitB ? 0.5f : 1.0f) * depth * pushShare;
    if (unitA) {
        pushX_[ia] -= nx * share;
        pushY_[ia] -= ny * share;
    }
    if (unitB) {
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
        if (b.object->parent()) {
            const Vector3 p = t.position();
            t.setPosition({p.x + dx, p.y + dy, p.z});
        } else {
            const Vector3 p = t.localPosition();
            t.setLocalPosition({p.x + dx, p.y + dy, p.z});
        }
        b.cx += dx;
        b.cy += dy;
        maxPush_ = std::max(maxPush_, std::max(std::abs(dx), std::abs(dy)));
    }
}

void PhysicsWorld::deliver() {
    std::size_t triggerPairs = 0;
    for (const Pair& p : pairs_) triggerPairs += p.trigger;
    triggersNow_.reset(triggerPairs);
    const std::size_t count = pairs_.size();
    for (std::size_t k = 0; k < count; ++k) {
        if (k + kFetchObjects < count) {
            const Pair& ahead = pairs_[k + kFetchObjects];
            __builtin_prefetch(&objectOf_[ahead.a]->components());
            __builtin_prefetch(&objectOf_[ahead.b]->components());
        }
        if (k + kFetchLists < count) {
            const Pair& ahead = pairs_[k + kFetchLists];
            __builtin_prefetch(objectOf_[ahead.a]->components().data());
            __builtin_prefetch(objectOf_[ahead.b]->components().data());
        }
        const Pair& p = pairs_[k];
        if (!stillInPlay(p.a) || !stillInPlay(p.b)) continue;
        if (p.trigger) {
            const std::uint64_t key = pairKey(colliders_[p.a]->id_, colliders_[p.b]->id_);
            triggersNow_.insert(key);
            if (triggersBefore_.contains(key)) continue;   // began on an earlier step
        }
        if (!quiet_.empty() && quiet(*objectOf_[p.a], *objectOf_[p.b])) continue;
        if (tell(p.a, p.b, p.nx, p.ny, p.trigger)) tell(p.b, p.a, -p.nx, -p.ny, p.trigger);
    }
    std::swap(triggersBefore_, triggersNow_);
}

void PhysicsWorld::ignoreContacts(std::string tagA, std::string tagB) {
    quiet_.emplace_back(world_.tagId(tagA), world_.tagId(tagB));
    // Only the tags the rules name stand on a side: the table ends after the last of them.
    int last = 0;
    for (const auto& [a, b] : quiet_) last = std::max({last, a, b});
    sidesOfTag_.resize(static_cast<std::size_t>(last) + 1);
    for (int t = 0; t <= last; ++t) sidesOfTag_[static_cast<std::size_t>(t)] = quietSides(t);
}

std::uint8_t PhysicsWorld::quietSides(int tagId) const {
    std::uint8_t sides = 0;
    for (std::size_t r = 0; r < quiet_.size() && r < 4; ++r) {   // later rules: deliver asks quiet()
        if (quiet_[r].first == tagId) sides |= static_cast<std::uint8_t>(1u << (2 * r));
        if (quiet_[r].second == tagId) sides |= static_cast<std::uint8_t>(2u << (2 * r));
    }
    return sides;
}

bool PhysicsWorld::quiet(const GameObject& a, const GameObject& b) const {
    const int ta = a.tagId(), tb = b.tagId();
    for (const auto& [x, y] : quiet_)
        if ((ta == x && tb == y) || (ta == y && tb == x)) return true;
    return false;
}

bool PhysicsWorld::tell(std::uint32_t self, std::uint32_t other, float nx, float ny, bool trigger) {
    Collider2D* mine = colliders_[self];
    const Contact contact{mine, colliders_[other], objectOf_[other], {nx, ny}, trigger};
    const auto& components = objectOf_[self]->components();
    // Index loop and a check after every call: a handler may add components, disable a
    // collider or take either object out of play.
    for (std::size_t k = 0; k < components.size(); ++k) {
        Component* c = components[k].get();
        // The collider and its body ignore contacts: skipped without a look.
        if (c == mine || c == mine->body_ || !c->isActiveAndEnabled()) continue;
        if (trigger)
            c->onTriggerEnter(contact);
        else
            c->onCollisionStay(contact);
        if (!stillInPlay(self) || !stillInPlay(other)) return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------

template <class Fn>
void PhysicsWorld::query(float minX, float minY, float maxX, float maxY, Fn&& fn) const {
    if (cellStart_.empty()) return;
    // A shape in the grid reaches at most half a cell from its centre, and a pushed one has
    // moved by up to the largest push since it was filed.
    const float reach = cell_ * 0.5f + maxPush_;
    const std::int32_t x0 = column(minX - reach), x1 = column(maxX + reach);
    const std::int32_t y0 = row(minY - reach), y1 = row(maxY + reach);
    for (std::int32_t y = y0; y <= y1; ++y) {
        const std::uint32_t c = static_cast<std::uint32_t>(y * columns_);
        for (std::uint32_t e = cellStart_[c + static_cast<std::uint32_t>(x0)], end = cellStart_[c + static_cast<std::uint32_t>(x1) + 1]; e < end; ++e)
            fn(entries_[e].body);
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
