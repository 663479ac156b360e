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
#include <vector>

#include "engine/core/World.h"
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
    const std::vector<Graphic*>& screenGraphics();        // every drawn screen-canvas graphic, in draw order
    void submitScreen(SpriteBatch& batch);                // the UI pass in canvas pixels, for offscreen drawing
    GameObject* pressedObject(int pointer = 0) const;     // the object a pointer holds, or null

    // Frame hooks
    void beginUpdate(int stepsThisFrame) override;        // routes this frame's pointer events
    void afterFrame() override;                           // orders for this frame's drawing

private:
    static void walk(GameObject& o, bool screen, int worldOrder, int& next, std::vector<Graphic*>& out);
    void route(const PointerEvent& e);
    GameObject* handlerFor(Graphic* hit) const;
    template <class Fn>
    void deliver(GameObject* target, Fn&& fn);

    World& world_;
    Input& input_;
    std::vector<Graphic*> screen_;                       // valid until the end of the frame
    std::vector<Canvas*> canvases_;
    struct Press {
        int pointer;
        GameObject* object;
    };
    std::vector<Press> pressed_;                         // one per pointer that holds an object
    GameObject* takePress(int pointer);                  // ends a pointer's press: what it held, or null
};

}  // namespace engine
