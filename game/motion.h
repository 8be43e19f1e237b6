// Motion: cell animation, the drum's collision and edge tests, the random bounce, and one
// ball's step in the drum.
#pragma once

#include <cstdint>

#include "game/random_number.h"
#include "graphics/sprite.h"

namespace game {

class Scene;

// Paces a sprite's cell animation: the cell steps every delay + 1 calls.
struct AnimStep {
    int16_t delay = 0;
    int16_t count = 0;
};

// The drum on the screen: its centre, and the box at which the balls turn outside its circle.
struct Drum {
    int32_t centre_x = 0, centre_y = 0;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};
// The drum of the machine whose picture's corner is at (machine_x, machine_y).
Drum DrumAt(int32_t machine_x, int32_t machine_y);

// Steps the sprite's cell once `anim`'s delay has passed; past `last_cell` it starts over at 1
// when `wrap`, else it goes on rising.
void AnimateCell(gfx::Sprite& sprite, AnimStep& anim, int16_t last_cell, bool wrap);
// True when two circles of radii r1 and r2 around (x1, y1) and (x2, y2) touch; the distance is
// rounded to a whole number.
bool BallsCollide(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t r1, int32_t r2);
// True when a ball of radius `size` around (x1, y1) reaches beyond `limit` from (x2, y2).
bool OutsideDrum(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t size, int32_t limit);
// Gives the sprite a random speed from the table of speeds, in the directions given.
void BounceSprite(gfx::Sprite& sprite, bool move_right, bool move_down, Randomizer& random);
// One step of drum ball `n` of the scene: its cell, its move, now and then a bounce off the
// balls it touches, a turn at the drum's box outside the circle. `max_number` is the highest
// ball.
void StepDrumBall(Scene& scene, int n, const Drum& drum, int16_t max_number, Randomizer& random);

}  // namespace game
