// The display routines: sprites placed, hidden and given the cells of their digits, and the
// player's numbers stamped into the back buffer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/lottery_rules.h"
#include "graphics/sprite.h"

namespace game {

// Puts the sprite in the middle of a width x height area (halves rounded towards zero).
void CentreSprite(gfx::Sprite& sprite, int32_t width, int32_t height);
// Puts the sprite one sprite size up and left of the screen's corner: just out of sight.
void HideSprite(gfx::Sprite& sprite);
// Lights a prize picture at its side of the pot display (1: right of it, moving right; 2:
// left of it, moving left), from its first cell.
void PlacePrizeSprite(gfx::Sprite& sprite, int16_t side, int32_t machine_x);

// The cell of digit `position` (1 = units) of the games counter, without leading zeros.
void ShowCounterDigit(gfx::Sprite& sprite, int16_t position, int32_t value);
// The cell of digit `position` (1 = units) of the pot, with leading zeros.
void ShowMoneyDigit(gfx::Sprite& sprite, int16_t position, int32_t value);
// The cell of lucky digit `position` (1 to 12): odd positions the tens, even ones the units of
// the ranked numbers, rank 1 first, from the ranking `list` of numbers up to `max_number`.
void ShowLuckyDigit(const std::vector<LuckyKey>& list, int16_t max_number, gfx::Sprite& sprite,
                    int16_t position);
// Stamps `number` (given a leading zero below 10) with the digits sheet of `digits` into
// `back`: its first digit at (x1, y1), the others at (x2, y2). A text that is not a number is
// a run-time error.
void DrawChosenNumber(gfx::Sprite& digits, gfx::DrawingContext& back, std::string& number,
                      int16_t x1, int16_t y1, int16_t x2, int16_t y2);

}  // namespace game
