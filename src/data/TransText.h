#pragma once
// Beside a UI text whose wording follows the language: registers itself with the database 0.1 s
// after creation and rewrites the text and its font whenever asked (a language change, a card).
#include <memory>

#include "data/TransString.h"
#include "engine/core/Component.h"
#include "engine/ui/Text.h"

class TransText : public engine::Component {
public:
    const char* typeName() const override { return "TransText"; }

    std::shared_ptr<TransString> ts = std::make_shared<TransString>();   // filled by the scene
    engine::Text* text = nullptr;                                        // the text on its own object

    TransText();
    void awake() override;       // takes `text`; schedules "register" in 0.1 s
    void registerText();         // published as "register": joins DB::ins->texts, then change()
    void change();               // text = ts->get(); font by language (English, Korean: BMJUA_ttf; Japanese: Arial)
};
