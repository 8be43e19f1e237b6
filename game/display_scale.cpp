// The display scale's rule.
#include "game/display_scale.h"

namespace game {

int32_t DisplayScale(int32_t width, int32_t height, std::string_view setting) {
    // Only these exact texts pick a scale; text such as " 2" or "02" falls through to the
    // automatic choice.
    if (setting == "1" || setting == "2" || setting == "3") {
        return setting[0] - '0';
    }
    int32_t scale = kLargestScale;
    // Steps down from 3 until both axes hold the scene at that scale: a 3840x2160 screen fails 3
    // (5760 wide) and stops at 2.
    while (scale > 1 && (int64_t{width} < int64_t{scale} * kSceneWidth ||
                         int64_t{height} < int64_t{scale} * kSceneHeight)) {
        --scale;
    }
    return scale;
}

int32_t FittedDisplayScale(int32_t width, int32_t height, std::string_view setting,
                           int32_t min_width, int32_t min_height) {
    int32_t scale = DisplayScale(width, height, setting);
    // Division floors: at scale 2 a 1000-pixel width gives 500 units, so a part 600 units wide
    // lowers the scale to 1.
    while (scale > 1 && (width / scale < min_width || height / scale < min_height)) {
        --scale;
    }
    return scale;
}

}  // namespace game
