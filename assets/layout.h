// The sizes of the installation's pictures, and why each is what it is. The game places every
// picture by fixed offsets from the machine's top-left corner (MX, MY); the pictures must fit
// those offsets.
#pragma once

#include "game/scene_layout.h"

namespace assets {

namespace game_layout = game::layout;

// Balls: the drum takes a ball's centre as its top-left + 19 and its radius as 19, so a ball
// is 38 x 38.
constexpr int kBall = 38;

// Money digits ("money.bmp", 10 x 1): the pot's seven digits stand at x = 223, 251, 271, 290,
// 319, 340, 360 (units last). The narrowest step is 290 - 271 = 19, so a cell is 19 wide; the
// wider steps (28, 29) leave room for the two commas painted on the machine.
constexpr int kMoneyDigitW = 19;
constexpr int kMoneyDigitH = 28;
constexpr int kMoneyY = game_layout::kMoneyY;
inline constexpr const int32_t (&kMoneyX)[7] = game_layout::kMoneyX;

// Small digits ("pickedballs.bmp", 10 x 1): the player's and the lucky numbers stand in pairs
// at x = 522, 529 / 542, 549 / ... / 622, 629: tens and units are 7 apart, so a cell is 7 wide.
constexpr int kSmallDigitW = 7;
constexpr int kSmallDigitH = 11;
constexpr int kChosenY = game_layout::kChosenY;
constexpr int kLuckyY = game_layout::kLuckyY;
inline constexpr const int32_t (&kPairX)[6] = game_layout::kDigitPairX;

// Counter digits ("numbers.bmp", 10 x 1): the units digit stands at x = 94, each further digit
// one cell to its left. Five digits of 14 fill x = 38 ... 108.
constexpr int kCounterDigitW = 14;
constexpr int kCounterDigitH = 20;
constexpr int kCounterUnitsX = game_layout::kCounterUnitsX;
constexpr int kCounterY = game_layout::kCounterY;

// The drum: centre (308, 296); the balls' centres turn 190 px from it, so the glass needs a
// radius of 190 + 19 plus a rim. Balls turn at the box (144, 146)-(470, 458) outside the circle.
constexpr int kDrumCX = game_layout::kDrumCentreX;
constexpr int kDrumCY = game_layout::kDrumCentreY;
constexpr int kDrumGlassR = 214;

// Tray slots: the six drawn balls' top-left corners.
inline constexpr const int32_t (&kTrayX)[6] = game_layout::kTrayX;
inline constexpr const int32_t (&kTrayY)[6] = game_layout::kTrayY;

// Highlight ("highlight.bmp"): drawn 5 px left and 3 px up of a matched ball, before the ball,
// so a ring 5 px wider on each side and 3 px taller on each side shows around it: 48 x 44.
constexpr int kHighlightW = kBall + 10;
constexpr int kHighlightH = kBall + 6;

// Signs ("win.bmp", "gameover.bmp", 2 x 1: unlit, lit). The win sign stands at (460, 90); the
// game-over sign ends at x = 150, both above the drum's shoulders.
constexpr int kWinW = 116;
constexpr int kWinH = 46;
constexpr int kWinX = game_layout::kWinX;
constexpr int kGameOverW = 132;
constexpr int kGameOverH = 46;
constexpr int kGameOverRight = game_layout::kGameOverRight;
constexpr int kSignY = game_layout::kSignY;

// Prize pictures (20 x 1): sprite 1 starts at x = 437 moving right, sprite 2 ends at x = 175
// moving left, both at y = 17: beside the pot display (223 ... 379). A cell of 58 x 30 fits the
// 175 - 58 = 117 px left of it and clears the display on the right.
constexpr int kPrizeW = 58;
constexpr int kPrizeH = 30;
constexpr int kPrizeFrames = 20;

// The machine ("machine.bmp", 1 x 1) must hold all of the above: the lucky panel ends at
// x = 629 + 7 = 636 and the lowest tray slot at y = 556 + 38 = 594. With a frame around the
// panel and the tray, 660 x 620. Its size also fixes where it stands on the screen:
// ((SW - 660) / 2, (SH - 620) / 2), so (630, 230) on 1920 x 1080.
constexpr int kMachineW = game_layout::kMachineWidth;
constexpr int kMachineH = game_layout::kMachineHeight;

// Banners along the top edge at y = 5: "applogo.bmp" at the left, "odds.bmp" at the right.
constexpr int kBannerW = 440;
constexpr int kBannerH = 40;

// The corner logo ("logo.bmp"), bottom right.
constexpr int kLogoW = 176;
constexpr int kLogoH = 52;

// The wallpaper tile ("fwbackground.bmp"): any size tiles; 128 x 128 repeats seamlessly.
constexpr int kTile = 128;

// The preview's still picture, and the settings dialog's and the mailer's pictures.
constexpr int kPreviewW = 151;
constexpr int kPreviewH = 119;
constexpr int kBoxW = 22;
constexpr int kBoxH = 16;
constexpr int kCardW = 259;
constexpr int kCardH = 314;
constexpr int kWebsiteW = 86;
constexpr int kWebsiteH = 17;
constexpr int kFriendW = 103;
constexpr int kFriendH = 19;
constexpr int kCloseW = 29;
constexpr int kCloseH = 11;
constexpr int kMailerW = 90;
constexpr int kMailerH = 83;

}  // namespace assets
