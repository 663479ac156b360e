#pragma once
// The UI service: lays the canvases out, gives every graphic its draw order and routes the
// frame's pointer events to the elements under the pointer.
//
//   draw order   screen canvases by sortingOrder (then creation), each tree parents first,
//                children in order: so children draw over parents, later siblings over earlier
//   routing      in beginUpdate, after Input has collected the frame's events (add the Input
//                system to the World before this one): down to the topmost raycast target under
//                the pointer, drag and up to the object that took the down (see PointerHandler)
//
/// Only screen canvases (overlay and camera) take pointer events; world-space canvases (bars over
/// units) only draw.
///
/// The walk is remembered: each object it met with its shape stamp (GameObject::shapeStamp) and
/// whether it was active, each canvas with its order and mode. While all of them hold, a refresh
/// only lays the remembered rectangles out again, top down, and keeps the draw orders and the
/// list of screen graphics as they are; any change in the trees walks them again.
#include <cstdint>
#include <vector>

#include "engine/core/World.h"
#include "engine/ui/UIRect.h"
#include "engine/input/Input.h"
#include "engine/render/SpriteBatch.h"

namespace engine {

class Canvas;
class Graphic;
class GameObject;

class UISystem : public System {
public:
    UISystem(World& world, Input& input) : world_(world), input_(input) {}

    // Queries (each lays the UI out first, so they may be called at any time)
    void refresh();                                       // layout and draw orders, now
    Graphic* raycast(Vector2 screen);                     // topmost raycast target under a point, or null
    GameObject* handlerAt(Vector2 screen);                // the object a press there would go to, or null
    const std::vector<Graphic*>& screenGraphics();        // every drawn screen-canvas graphic, in draw order
    void submitScreen(SpriteBatch& batch);                // the UI pass in canvas pixels, for offscreen drawing
    GameObject* pressedObject(int pointer = 0) const;     // the object a pointer holds, or null

    // Frame hooks
    void beginUpdate(int stepsThisFrame) override;        // routes this frame's pointer events
    void afterFrame() override;                           // orders for this frame's drawing

    std::size_t walks() const { return walks_; }        // full walks so far (the rest only laid out again)

private:
    struct Node {
        GameObject* object;
        std::uint32_t stamp;                             // the object's shape stamp when walked
        bool active;                                     // active in the hierarchy when walked
        std::int32_t parent;                             // the parent object's node; -1 at a canvas
        UIRect* rect;                                    // on the object (active ones only)
        Vector2 size;                                    // this refresh's layout, for the children
        UIRect::Rect laidOut;
    };
    struct Walked {
        Canvas* canvas;
        int sortingOrder;
        bool on, screen;
        std::size_t first, last;                         // its nodes
    };
    bool stillHolds() const;
    void walkAll();
    void layOutAgain();
    void walk(GameObject& o, std::int32_t parent, bool screen, int worldOrder, int& next);
    void layOut(std::size_t node);
    void route(const PointerEvent& e);
    GameObject* handlerFor(Graphic* hit) const;
    template <class Fn>
    void deliver(GameObject* target, Fn&& fn);

    World& world_;
    Input& input_;
    std::vector<Graphic*> screen_;                       // valid until the end of the frame
    std::vector<Canvas*> canvases_;
    std::vector<Node> nodes_;                            // the last walk, parents before children
    std::vector<Walked> walked_;
    bool everWalked_ = false;
    std::size_t walks_ = 0;
    struct Press {
        int pointer;
        GameObject* object;
    };
    std::vector<Press> pressed_;                         // one per pointer that holds an object
    GameObject* takePress(int pointer);                  // ends a pointer's press: what it held, or null
};

}  // namespace engine
