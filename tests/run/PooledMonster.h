#pragma once
// A monster of the run's small pool brought into play by hand, as the spawner would: the first
// free object, placed, given a fresh controller of the kind and set up with `md`.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "monsters/MonsterController.h"
#include "run/InGameManager.h"

namespace runtest {

template <class Kind>
Kind& bringMonsterIntoPlay(InGameManager* ig, engine::Vector3 at, const MonsterData& md,
                           const engine::AnimatorController* looks) {
    engine::GameObject* o = nullptr;
    for (engine::GameObject* m : ig->smMonsterObs)
        if (!m->activeSelf()) {
            o = m;
            break;
        }
    EXPECT_NE(o, nullptr) << "a free monster in the small pool";
    o->setActive(true);
    o->transform().setPosition(at);
    if (auto* old = o->getComponent<MonsterController>()) o->removeComponent(*old);
    Kind& k = o->addComponent<Kind>();
    k.setting(ig, md, looks);
    k.addictiveSetting();
    return k;
}

}  // namespace runtest
