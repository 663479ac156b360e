#pragma once
// The logical canvas every screen position is measured on: UI layout, pointer and script
// positions, the window's letterboxed picture and offscreen pictures. Canvas pixels, origin at
// the bottom left. Defined here once; everything else names these.
namespace engine {

constexpr int kCanvasWidth = 1920;
constexpr int kCanvasHeight = 1080;

}  // namespace engine
