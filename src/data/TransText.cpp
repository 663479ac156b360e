/*
 * Keeps a UI text and its font in the current language. Awake finds the text and schedules
 * registration, which joins the database's list and makes the first change; later ones use the
 * published "change".
 */
#include "data/TransText.h"

#include "data/DB.h"
#include "data/EnumNames.h"
#include "data/Fonts.h"

TransText::TransText() {
    publish("register", [this] { registerText(); });
    publish("change", [this] { change(); });
}

void TransText::awake() {
    text = gameObject().getComponent<engine::Text>();
    invoke("register", 0.1f);
}

void TransText::registerText() {
    if (!DB::ins) return;
    DB::ins->texts.push_back(this);
    change();
}

void TransText::change() {
    if (!text) return;
    text->text = ts ? ts->get() : "";

    const UserData* user = DB::ins ? DB::ins->userData.get() : nullptr;
    const char* fontName = nullptr;
    if (user) {
        switch (user->curCountry) {
            case TransString::Country::usa:
            case TransString::Country::korea: fontName = enumName(Fonts::Name::BMJUA_ttf).data(); break;
            case TransString::Country::japan: fontName = enumName(Fonts::Name::Arial).data(); break;
        }
    }
    // Cleared first, so a missing database or a language outside the three leaves no font.
    text->font = nullptr;
    if (!fontName || !DB::ins) return;
    text->font = DB::ins->fonts.find(fontName);
}
