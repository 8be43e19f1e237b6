// The whole-number scale at which the scene is drawn on a screen (or a hack's window): the
// automatic choice from its size, or the one the settings file's [display] scale names.
#pragma once

#include <cstdint>
#include <string_view>

namespace game {

// The logical screen the scene is laid out for; a screen at least s times it on both axes
// can show the scene s times larger.
inline constexpr int32_t kSceneWidth = 1920;
inline constexpr int32_t kSceneHeight = 1080;
inline constexpr int32_t kLargestScale = 3;

// The scale for a screen of width x height pixels. `setting` is the stored value of
// [display] scale: exactly "1", "2" or "3" chooses that scale; anything else ("auto", empty
// for an older file without the key, a number out of range, text) chooses automatically: the
// largest s up to 3 for which the screen is at least s x 1920 by s x 1080, and 1 on a
// smaller one.
int32_t DisplayScale(int32_t width, int32_t height, std::string_view setting);

// The scale of the screen that shows the game: DisplayScale's, lowered where the setting names
// one at which a part of `min_width` x `min_height` units (the machine, which holds the pot and
// the counters) would not fit whole on the screen; 1 is the least. The automatic choice always
// fits.
int32_t FittedDisplayScale(int32_t width, int32_t height, std::string_view setting,
                           int32_t min_width, int32_t min_height);

}  // namespace game
