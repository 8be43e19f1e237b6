// Motion: cell animation, the drum's collision and edge tests, the random bounce, and one
// ball's step in the drum.
#include <cmath>

#include "game/motion.h"

#include "conversions/conversions.h"
#include "game/scene.h"
#include "game/scene_layout.h"

namespace game {

namespace {

// The distance of two points rounded to a whole number, halves to even.
int32_t RoundedDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    // The differences are taken in double, so subtracting far-apart 32-bit coordinates cannot
    // overflow.
    const double dx = static_cast<double>(x1) - x2;
    const double dy = static_cast<double>(y1) - y2;
    // With dx = 3 and dy = 4 the distance is exactly 5; a length such as 4.5 rounds to 4 (half to
    // even).
    return conv::CLng(std::sqrt(dx * dx + dy * dy));
}

}  // namespace

// The centre is the machine's corner plus the layout offset; each edge of the box is added through
// conv::AddLng.
Drum DrumAt(int32_t machine_x, int32_t machine_y) {
    return Drum{machine_x + layout::kDrumCentreX,
                machine_y + layout::kDrumCentreY,
                conv::AddLng(machine_x, layout::kDrumLeft),
                conv::AddLng(machine_y, layout::kDrumTop),
                conv::AddLng(machine_x, layout::kDrumRight),
                conv::AddLng(machine_y, layout::kDrumBottom)};
}

// The count rises on every call and the cell steps once the count passes the delay. For example,
// with delay 7 and count 1, calls 1 to 7 leave the cell alone and call 8 steps it; the count then
// restarts at 0 and is raised to 1 again.
void AnimateCell(gfx::Sprite& sprite, AnimStep& anim, int16_t last_cell, bool wrap) {
    if (anim.delay < anim.count) {
        sprite.Cell(conv::AddLng(sprite.Cell(), 1));
        if (last_cell < sprite.Cell() && wrap) {
            sprite.Cell(1);
        }
        anim.count = 0;
    }
    anim.count = conv::AddInt(anim.count, 1);
}

// The sum of the radii is widened to 64 bits. A rounded distance equal to it counts as touching:
// radii 10 and 10 at distance 20 collide.
bool BallsCollide(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t r1, int32_t r2) {
    return RoundedDistance(x1, y1, x2, y2) <= int64_t{r1} + r2;
}

// Outside when the rounded distance plus twice `size` is above `limit`; with size 10 and limit
// 100, a distance of 81 gives 101 and counts as outside.
bool OutsideDrum(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t size, int32_t limit) {
    return int64_t{RoundedDistance(x1, y1, x2, y2)} + 2 * int64_t{size} > limit;
}

void BounceSprite(gfx::Sprite& sprite, bool move_right, bool move_down, Randomizer& random) {
    static constexpr int32_t kSpeeds[11][2] = {{1, 8}, {1, 8}, {2, 8}, {3, 7}, {4, 7}, {5, 6},
                                               {6, 5}, {7, 4}, {7, 3}, {8, 2}, {8, 1}};
    random.Randomize();
    const int16_t k = RandomNumber(random, 0, 11);
    // The index is 0 to 10; any other value falls back to the last row. The chosen row's speeds
    // are then doubled: row 3 gives an x speed of 6 and a y speed of 14.
    const auto& speed = kSpeeds[(k >= 0 && k <= 10) ? k : 10];
    const int32_t x_dir = 2 * speed[0];
    const int32_t y_dir = 2 * speed[1];
    sprite.XDir(move_right ? x_dir : -x_dir);
    sprite.YDir(move_down ? y_dir : -y_dir);
}

void StepDrumBall(Scene& scene, int n, const Drum& drum, int16_t max_number, Randomizer& random) {
    gfx::Sprite& ball = scene.Ball(n);
    // With last cell 1 and wrap set, each step of the cell brings it straight back to cell 1.
    AnimateCell(ball, scene.BallAnim(n), 1, true);
    ball.IncrementPosition();

    // Now and then the ball looks for others it touches and flies off.
    const int16_t r = RandomNumber(random, 1, max_number);
    if (r > max_number - 6) {
        const int32_t cx = ball.X() + layout::kBallRadius;
        const int32_t cy = ball.Y() + layout::kBallRadius;
        // Every touched ball triggers its own bounce. Each bounce reads the direction the previous
        // one set, so the last bounce decides the final speed.
        for (int j = 1; j <= layout::kDrumBalls; ++j) {
            if (j == n) {
                continue;
            }
            const gfx::Sprite& other = scene.Ball(j);
            if (BallsCollide(cx, cy, other.X() + layout::kBallRadius,
                             other.Y() + layout::kBallRadius, layout::kBallRadius,
                             layout::kBallRadius)) {
                // The ball turns to the opposite corner: heading up-left it goes down-right,
                // down-right goes up-left, down-left goes up-right. Up-right, or any direction
                // with a zero component, goes left and down.
                const int32_t xd = ball.XDir();
                const int32_t yd = ball.YDir();
                bool right = false;
                bool down = true;
                if (xd < 0 && yd < 0) {
                    right = true;
                    down = true;
                } else if (xd > 0 && yd > 0) {
                    right = false;
                    down = false;
                } else if (xd < 0 && yd > 0) {
                    right = true;
                    down = false;
                }
                BounceSprite(ball, right, down, random);
            }
        }
    }

    // Outside the circle the ball turns at the drum's box.
    if (OutsideDrum(ball.X() + layout::kBallRadius, ball.Y() + layout::kBallRadius, drum.centre_x,
                    drum.centre_y, layout::kBallRadius, layout::kDrumLimit)) {
        // A speed is reversed only while it still points outward, so a ball already heading back
        // into the box is not turned again on the next step.
        if (ball.X() < drum.left && ball.XDir() < 0) {
            ball.XDir(-ball.XDir());
        }
        if (ball.X() + ball.Width() > drum.right && ball.XDir() > 0) {
            ball.XDir(-ball.XDir());
        }
        if (ball.Y() < drum.top && ball.YDir() < 0) {
            ball.YDir(-ball.YDir());
        }
        if (ball.Y() + ball.Height() > drum.bottom && ball.YDir() > 0) {
            ball.YDir(-ball.YDir());
        }
    }
}

}  // namespace game
