#pragma once
// A UI text: UTF-8 string, font, size, colour and alignment. Drawn by the UI system.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Font.h"

namespace engine {

enum class TextAlign { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight,
                       LowerLeft, LowerCenter, LowerRight };

class Text : public Component {
public:
    const char* typeName() const override { return "Text"; }

    std::string text;                      // UTF-8
    const Font* font = nullptr;            // not owned; none draws nothing
    float fontSize = 32;                   // canvas pixels
    Color color = Color::white();
    TextAlign alignment = TextAlign::MiddleCenter;
    bool raycastTarget = false;
};

}  // namespace engine
