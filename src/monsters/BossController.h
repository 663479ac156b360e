#pragma once
// What the run's bosses (run/Bosses) ask of a boss's behaviour, whatever its attack: it is armed
// with its row and its marks on the ground when it enters, tells where its strike stands, and
// puts its marks away when it dies or the run ends. The attacks derive from it and register as
// monster kinds (SlamController).
#include <vector>

#include "data/BossData.h"
#include "monsters/MonsterController.h"

namespace engine {
class GameObject;
struct AudioClip;
}

class BossController : public MonsterController {
public:
    /// A mark is an object of the field: child 0 its ring, child 1 the disc that fills it.
    struct Kit {
        const BossData* row = nullptr;
        const std::vector<engine::GameObject*>* marks = nullptr;   // as many as row->marks
        const engine::AudioClip* strikeClip = nullptr;             // the blow
    };
    /// Where the strike stands: walking towards the hero, marks filling, or the blow just landed.
    enum class Phase { Walking, Marking, Struck };

    Kit kit;

    virtual void arm(const Kit& k) { kit = k; }
    virtual Phase phase() const = 0;
    virtual float filled() const = 0;   // 0..1 while the marks fill; 1 after, 0 walking
    virtual void putMarksAway() = 0;
};
