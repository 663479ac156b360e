/*
 * Publishes one operation that deactivates the object carrying this component.
 */
#include "menus/ForDis.h"

#include "engine/core/GameObject.h"

ForDis::ForDis() { publish("disappear", [this] { disappear(); }); }

void ForDis::disappear() { gameObject().setActive(false); }
