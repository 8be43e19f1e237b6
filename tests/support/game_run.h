// A game with the real screen saver as its owner, on the fake platform: what the game's tests,
// the screen tests and the benchmarks run.
#pragma once

#include <utility>

#include "game/game.h"
#include "saver/screen_saver.h"
#include "tests/support/fake_platform.h"

namespace testing_support {

struct GameRun {
    GameRun(platform::FakePlatform& fake, game::Randomizer random)
        : owner(fake), game(fake, owner, std::move(random)), form(game) {
        owner.UseForms(saver::Forms{&form, nullptr, nullptr});
    }
    saver::ScreenSaver owner;
    game::Game game;
    saver::FormOf<game::Game> form;
};

}  // namespace testing_support
