#pragma once
// The physics of a World: overlaps, contacts and the pushing apart of units. Added by the
// application with World::addSystem; one per World.
//
// One physicsStep, after every fixedUpdate:
//   1. gather      every collider in play: its world shape from its object's transform and a flat
//                  copy of the collider's facts, made again by their setters whenever one changes
//   2. index       a uniform grid over the crowd, rebuilt from flat arrays: each shape in the cell
//                  of its centre; cells as wide as the widest shape but the few widest, which are
//                  kept out and tested against the cells under their box instead. Shapes beyond the grid's edge (a stray far off
//                  on an endless field) are filed in the edge cells: slower, never wrong
//                  When strays stretch the bounds past the cell budget, the window is laid about
//                  the crowd's median centre, found from last step's (exactly the same value)
//   3. pairs       overlapping pairs, visited in a stable order: cell by cell, within a cell by the
//                  colliders' places in the list (the order they came into play); the few widest
//                  shapes come last, each with the others in list order. Candidates are sifted
//                  four at a time from column copies of the grid's boxes (SSE2, else one by one),
//                  the same tests either way; a shape's own push is summed in its pairs' order
//   4. push        each Dynamic unit is moved out of the solids it overlaps (positional, no velocity)
//   5. contacts    to the components of both objects, lower collider's object first:
//                    onTriggerEnter   once, on the step two colliders start to overlap, when either
//                                     is a trigger
//                    onCollisionStay  on every step two solid colliders overlap
//
/// Overlaps are those found before the push, so a unit that walks into another each step is
/// in contact each step even though the push parts them again.
/// A contact ends when the two part, a collider is disabled or an object leaves play; a collider
/// enabled again, even within the same step, begins new contacts on the next step. Once a
/// collider leaves play during step 5, no later contact of that step involving it is told to
/// either side.
/// Two colliders on the same object never touch each other.
/// No heap allocation per step once the arrays have grown to the crowd.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/World.h"

namespace engine {

class Collider2D;

class PhysicsWorld final : public System {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Tuning
    float cellSize = 0;          // least grid cell edge, world units; 0: as wide as the shapes need
    float pushShare = 0.8f;      // share of an overlap undone per step; the rest waits, so crowds settle calmly

    /// Contacts between two objects of these tags are not reported (in either order); they still
    /// push each other apart. For crowds whose members ignore each other: a hundred thousand
    /// calls a step saved, and nothing else changes.
    void ignoreContacts(std::string tagA, std::string tagB);

    // Stepping
    void physicsStep(float dt) override;   // called by the World
    void reserveAhead(const World& world) override;
    void step();                           // the same, for tools and tests

    // Queries, over the shapes as they stood after the last step's push; they write up to
    // out.size() colliders and return how many they wrote
    int overlapCircle(Vector2 center, float radius, std::span<Collider2D*> out, bool withTriggers = true) const;
    int overlapPoint(Vector2 point, std::span<Collider2D*> out, bool withTriggers = true) const;

    // The last step, for tools and benchmarks
    int colliderCount() const { return static_cast<int>(bodies_.size()); }
    int pairCount() const { return static_cast<int>(pairs_.size() + quietPairs_); }   // overlapping pairs

    // Called by colliders as they come into and leave play, and as their facts change
    void add(Collider2D& collider);
    void remove(Collider2D& collider);
    void refresh(const Collider2D& collider);

    /// The world shape of one collider, flat, for the hot loops.
    struct Body {
        Collider2D* collider;
        GameObject* object;
        float cx, cy;            // centre
        float ux, uy;            // box x axis (unit); the y axis is (-uy, ux)
        float hx, hy;            // box half size, or the radius in hx for a circle
        float ex, ey;            // half extents of its bounding box
        std::uint8_t shape;      // Collider2D::Shape
        bool trigger;
        bool unit;
        bool big;                // wider than a cell: kept out of the grid
        bool broken;             // a position or size that is not finite: touches nothing
        std::uint8_t quiet;      // the sides of the first ignoreContacts rules its tag stands on
    };

private:
    struct Pair {
        std::uint32_t a, b;      // places in bodies_, a < b
        float nx, ny;            // from a towards b
        bool trigger;
    };
    /// An open-addressed set of pair keys; reset keeps its storage, so it stops allocating once grown.
    struct PairSet {
        std::vector<std::uint64_t> keys;
        std::uint64_t mask = 0;
        std::size_t count = 0;
        void reset(std::size_t expected);
        void reserve(std::size_t expected);   // storage only: reset's cost stays that of its use
        void insert(std::uint64_t key);
        bool contains(std::uint64_t key) const;
    };

    void compact();
    void gather();
    void buildGrid();
    void placeWindow();     // the cell size and the window of cells the grid covers
    void sortIntoCells();   // every shape but the widest into its cell, cells in order
    float middle(int axis);   // the median centre along x (0) or y (1)
    void findPairs();
    struct Entry;
    struct Sifter;
    static constexpr std::uint32_t kLanes = 4;   // candidates sifted at once
    void scanCell(std::uint32_t begin, std::uint32_t end, std::uint32_t sideEnd, std::uint32_t aboveBegin, std::uint32_t aboveEnd);
    void nearPair(const Entry& me, const Entry& other);
    void testPair(std::uint32_t a, std::uint32_t b);
    void addPair(std::uint32_t a, std::uint32_t b, float nx, float ny, float depth, std::uint8_t flagsA, std::uint8_t flagsB);
    std::int32_t column(float x) const;
    std::int32_t row(float y) const;
    void push();
    void deliver();
    bool stillInPlay(std::uint32_t i) const { return inPlay_[i] != 0; }
    bool tell(std::uint32_t self, std::uint32_t other, float nx, float ny, bool trigger);
    template <class Fn>
    void query(float minX, float minY, float maxX, float maxY, Fn&& fn) const;

    World& world_;
    std::vector<Collider2D*> colliders_;    // in play, in the order they came; null where one left
    bool holes_ = false;
    bool scanned_ = false;
    std::uint32_t nextId_ = 1;

    std::vector<Body> bodies_;              // this step's snapshot, same places as colliders_
    std::vector<std::uint8_t> inPlay_;      // per body: cleared when its collider leaves play
    std::vector<GameObject*> objectOf_;     // the object of each in colliders_, kept beside it: gather asks for them ahead, the delivery reads them
    /// What gather needs of a collider, copied as it comes into play and again whenever one of
    /// them changes (through the setters), so a step reads no collider.
    struct Facts {
        float offsetX, offsetY;
        float extent[2];         // radius, or full width and height
        std::uint8_t shape;      // Collider2D::Shape
        bool trigger, unit;
        bool centred;            // no offset
    };
    std::vector<Facts> facts_;              // beside colliders_
    static Facts factsOf(const Collider2D& c);
    std::vector<std::uint32_t> big_;        // bodies tested against everyone, in body order
    std::vector<std::uint32_t> hits_;       // scratch: the bodies one of them may touch
    std::vector<float> widths_;             // scratch for choosing the window
    struct Guess {
        float at = 0, half = 1;                 // last median, half the width of the window about it
    } guess_[2];
    /// The widest shapes of a step, kept so the cell fits all but the few widest.
    struct Widest {
        static constexpr std::size_t kKeep = 33;   // the 32 widest may skip the grid
        float widths[kKeep];
        std::size_t kept = 0;
        void clear() { kept = 0; }
        void add(float width);
        float width() const;
    } widest_;
    float minX_ = 0, minY_ = 0, maxX_ = 0, maxY_ = 0;   // bounds of the centres
    float cell_ = 1, invCell_ = 1;
    float originX_ = 0, originY_ = 0;       // low corner of the grid
    std::int32_t columns_ = 0, rows_ = 0;
    /// One shape in the grid, with a copy of its box so the scans stay in one array.
    struct Entry {
        float cx, cy, ex, ey;
        GameObject* object;
        std::uint32_t body;
        std::uint8_t flags;      // circle, trigger, unit
        std::uint8_t quiet;      // as in Body
    };
    std::vector<Entry> entries_;            // grouped by cell, in body order within one
    std::vector<float> gridX_, gridY_, gridEx_, gridEy_;   // the same boxes by column, for the sift
    std::vector<std::uint32_t> gridFlags_;
    std::vector<std::uint32_t> cellStart_;  // cell -> first entry; one more at the end
    std::vector<std::uint32_t> cellFill_;
    std::vector<std::uint32_t> occupied_;   // the cells that hold an entry, in cell order: the first occupiedCount_
    std::size_t occupiedCount_ = 0;
    std::vector<std::uint32_t> cellOf_;     // body -> its cell
    /// Overlapping pairs to tell. Two solid circles whose contact is never told only push each
    /// other and are counted, not kept: in a crowd they are most pairs, and delivering them
    /// would only look at both objects to throw them away.
    std::vector<Pair> pairs_;
    std::size_t quietPairs_ = 0;
    std::vector<float> pushX_, pushY_;
    float maxPush_ = 0;
    PairSet triggersBefore_, triggersNow_;
    std::vector<std::pair<int, int>> quiet_;   // tag pairs never told, by tag number
    std::vector<std::uint8_t> sidesOfTag_;     // quietSides by tag number, up to the last tag a rule names
    bool quiet(const GameObject& a, const GameObject& b) const;
    std::uint8_t quietSides(int tagId) const;
};

}  // namespace engine
