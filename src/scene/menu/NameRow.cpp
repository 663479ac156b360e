// The settings panel's display-name row: its label, the field that takes typed text, and the
// notes that say why a name was refused or that it was kept.
#include "menus/DisplayNameField.h"
#include "online/OnlineServices.h"
#include "scene/menu/MenuBuild.h"

namespace MenuScene::build_ {

DisplayNameField& nameRow(kit::SceneKit& k, GameObject& box, online::OnlineServices& services) {
    GameObject& row = k.placed("NameRow", box, "nameRow");
    k.words(k.placed("Label", row, "nameLabel"), "infoLine", "name").alignment = engine::TextAlign::MiddleLeft;
    auto& field = row.addComponent<DisplayNameField>();
    field.services = &services;
    GameObject& button = k.button(row, "NameField", "nameField", "button", k.colour("menuButton"), field, "EditName");
    field.field = &k.text(k.placed("Label", button, "buttonLabel"), "menuButton", services.shownName());
    field.field->color = k.colour("menuButtonText");
    for (const char* note : {"kept", "empty", "tooLong", "control", "marks", "spaces"}) {
        GameObject& o = k.placed(std::string("Note_") + note, row, "nameNote", false);
        k.words(o, "infoLine", std::string("name_") + note);
        field.notes[note] = &o;
    }
    return field;
}

}  // namespace MenuScene::build_
