// Timing and motion: pauses in timer ticks, cell animation, the drum's collision and edge
// tests, the random bounce, and one ball's step in the drum.
#include <cmath>

#include "game/frm_saver.h"
#include "game/scene_layout.h"
#include "lang/conversions.h"

namespace game {

namespace {

// The distance of two points rounded to a whole number, halves to even.
int32_t RoundedDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    const double dx = static_cast<double>(x1) - x2;
    const double dy = static_cast<double>(y1) - y2;
    return vb::CLng(std::sqrt(dx * dx + dy * dy));
}

}  // namespace

void frmSaver::AnimateCell(gfx::cSprite& sprite, int16_t& delay, int16_t& count, int16_t last_cell,
                           bool wrap) {
    if (delay < count) {
        sprite.Cell(vb::AddLng(sprite.Cell(), 1));
        if (last_cell < sprite.Cell() && wrap) {
            sprite.Cell(1);
        }
        count = 0;
    }
    count = vb::AddInt(count, 1);
}

bool frmSaver::BallsCollide(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t r1,
                            int32_t r2) {
    return RoundedDistance(x1, y1, x2, y2) <= int64_t{r1} + r2;
}

bool frmSaver::OutsideDrum(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t size,
                           int32_t limit) {
    return int64_t{RoundedDistance(x1, y1, x2, y2)} + 2 * int64_t{size} > limit;
}

void frmSaver::BounceSprite(gfx::cSprite& sprite, bool move_right, bool move_down) {
    static constexpr int32_t kSpeeds[11][2] = {{1, 8}, {1, 8}, {2, 8}, {3, 7}, {4, 7}, {5, 6},
                                               {6, 5}, {7, 4}, {7, 3}, {8, 2}, {8, 1}};
    random_.Randomize();
    const int16_t k = RandomNumber(random_, 0, 11);
    const auto& speed = kSpeeds[(k >= 0 && k <= 10) ? k : 10];
    const int32_t x_dir = 2 * speed[0];
    const int32_t y_dir = 2 * speed[1];
    sprite.XDir(move_right ? x_dir : -x_dir);
    sprite.YDir(move_down ? y_dir : -y_dir);
}

void frmSaver::DrumBallStep(int i) {
    gfx::cSprite& ball = BallSprite(i);
    AnimStep& anim = m_BallAnim.at(static_cast<size_t>(i));
    AnimateCell(ball, anim.Delay, anim.Count, 1, true);
    ball.IncrementPosition();

    // Now and then the ball looks for others it touches and flies off.
    const int16_t r = RandomNumber(random_, 1, rules_.MaxNumber());
    if (r > rules_.MaxNumber() - 6) {
        const int32_t cx = ball.X() + layout::kBallRadius;
        const int32_t cy = ball.Y() + layout::kBallRadius;
        for (int j = 1; j <= layout::kDrumBalls; ++j) {
            if (j == i) {
                continue;
            }
            const gfx::cSprite& other = BallSprite(j);
            if (BallsCollide(cx, cy, other.X() + layout::kBallRadius,
                             other.Y() + layout::kBallRadius, layout::kBallRadius,
                             layout::kBallRadius)) {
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
                BounceSprite(ball, right, down);
            }
        }
    }

    // Outside the circle the ball turns at the drum's box.
    if (OutsideDrum(ball.X() + layout::kBallRadius, ball.Y() + layout::kBallRadius,
                    MX() + layout::kDrumCentreX, MY() + layout::kDrumCentreY, layout::kBallRadius,
                    layout::kDrumLimit)) {
        if (ball.X() < m_DrumLeft && ball.XDir() < 0) {
            ball.XDir(-ball.XDir());
        }
        if (ball.X() + ball.Width() > m_DrumRight && ball.XDir() > 0) {
            ball.XDir(-ball.XDir());
        }
        if (ball.Y() < m_DrumTop && ball.YDir() < 0) {
            ball.YDir(-ball.YDir());
        }
        if (ball.Y() + ball.Height() > m_DrumBottom && ball.YDir() > 0) {
            ball.YDir(-ball.YDir());
        }
    }
    ball.StoreBackground(*m_Back.hDC(), ball.X(), ball.Y());
}

}  // namespace game
