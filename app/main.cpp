/*
 * Hands the command line to Game::run and returns its result.
 */
#include "scene/Game.h"

int main(int argc, char** argv) { return Game::run(argc, argv); }
