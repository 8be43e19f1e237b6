// Where the game puts things: offsets from the machine picture's top-left corner,
// and the few fixed screen positions. The pictures of the installation are made to fit them.
#pragma once

#include <cstdint>

namespace game::layout {

// The machine picture, centred on the screen: it holds the drum, the tray, the pot and the
// counters, so a screen must show all of it.
inline constexpr int32_t kMachineWidth = 660;
inline constexpr int32_t kMachineHeight = 620;

// Balls 1 to 25 fly in the drum; higher numbers only ever appear in the tray.
inline constexpr int kDrumBalls = 25;
// A ball's centre is its top-left + 19; the drum tests use the radius 19.
inline constexpr int32_t kBallRadius = 19;

// The drum: its centre, the limit of OutsideDrum (a centre turns 190 px out), and the box
// at which the balls turn outside the circle.
inline constexpr int32_t kDrumCentreX = 308;
inline constexpr int32_t kDrumCentreY = 296;
inline constexpr int32_t kDrumLimit = 228;
inline constexpr int32_t kDrumLeft = 144;
inline constexpr int32_t kDrumTop = 146;
inline constexpr int32_t kDrumRight = 470;
inline constexpr int32_t kDrumBottom = 458;

// The tray: the k-th drawn ball's top-left; its highlight stands 5 left and 3 up of it.
inline constexpr int32_t kTrayX[6] = {147, 201, 262, 327, 393, 447};
inline constexpr int32_t kTrayY[6] = {518, 544, 556, 556, 541, 515};
inline constexpr int32_t kHighlightDX = -5;
inline constexpr int32_t kHighlightDY = -3;

// The games counter: units digit, further digits to its left.
inline constexpr int32_t kCounterUnitsX = 94;
inline constexpr int32_t kCounterY = 480;

// The pot's seven digits, units first.
inline constexpr int32_t kMoneyX[7] = {360, 340, 319, 290, 271, 251, 223};
inline constexpr int32_t kMoneyY = 15;

// The player's numbers and the lucky numbers: six pairs of small digits, 7 px apart.
inline constexpr int32_t kDigitPairX[6] = {522, 542, 562, 582, 602, 622};
inline constexpr int32_t kSmallDigitStep = 7;
inline constexpr int32_t kChosenY = 478;
inline constexpr int32_t kLuckyY = 507;

// The signs: the win sign's corner, the game-over sign's right edge.
inline constexpr int32_t kWinX = 460;
inline constexpr int32_t kGameOverRight = 150;
inline constexpr int32_t kSignY = 90;

// The prize pictures: sprite 1's left edge and sprite 2's right edge, and their row.
inline constexpr int32_t kPrizeRightX = 437;
inline constexpr int32_t kPrizeLeftEdge = 175;
inline constexpr int32_t kPrizeY = 17;

// The banners' row at the top of the screen.
inline constexpr int32_t kBannerY = 5;

// The pictures drawn two and three times as large, for screens two and three times as large,
// lie in these folders of the data folder, under the same names; scale 1 uses the data folder.
inline constexpr int32_t kLargestPictureScale = 3;
inline constexpr const char* kScaleFolders[kLargestPictureScale + 1] = {"", "", "2x/", "3x/"};

}  // namespace game::layout
