// The 30-ball sprite cycle that the graphics and the game benchmarks both measure.
#pragma once

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "graphics/sprite.h"
#include "graphics/sprite_sheet.h"

namespace bench {

using namespace gfx;

constexpr int32_t kCell = 38;
constexpr int32_t kScreenW = 1920;
constexpr int32_t kScreenH = 1080;
constexpr int kSprites = 30;

// A ball: a disc of colour on pure green.
inline Picture BallPicture() {
    auto picture = std::make_shared<Bitmap>(kCell, kCell, false);
    for (int32_t y = 0; y < kCell; ++y) {
        for (int32_t x = 0; x < kCell; ++x) {
            int32_t dx = x - 19, dy = y - 19;
            bool inside = dx * dx + dy * dy <= 19 * 19;
            picture->set_pixel(x, y, inside ? 0xC02020u + static_cast<uint32_t>(x) : 0x00FF00u);
        }
    }
    return picture;
}

struct Stage {
    Stage() {
        bitmap = std::make_shared<Bitmap>(kScreenW, kScreenH, false);
        for (int32_t y = 0; y < kScreenH; ++y) {
            for (int32_t x = 0; x < kScreenW; ++x) {
                // The stage holds a pattern rather than one flat colour, masked to 24 bits; for
                // example, (1, 1) gives 7 + 13 = 20.
                bitmap->set_pixel(x, y, static_cast<uint32_t>((x * 7 + y * 13) & 0xFFFFFF));
            }
        }
        dc.Select(bitmap);
    }
    std::shared_ptr<Bitmap> bitmap;
    DrawingContext dc;
};

// 30 balls bouncing in a box in the middle of the screen, as the drum's balls do.
struct Mover {
    int32_t x, y, dx, dy;
    void Step() {
        x += dx;
        y += dy;
        // The direction flips only once the ball is already past the bound, so it can overshoot by
        // one step: x = 1399 with dx = 6 moves to 1405, flips dx to -6, and moves back to 1399.
        if (x < 400 || x > 1400) {
            dx = -dx;
        }
        if (y < 100 || y > 900) {
            dy = -dy;
        }
    }
};

inline std::vector<Mover> StartMovers() {
    std::vector<Mover> movers;
    for (int i = 0; i < kSprites; ++i) {
        // For i = 10 this gives x = 700 + 370 = 1070, y = 300 + 130 = 430, dx = 4 and dy = 1.
        // Every start lies in 700..1099 by 300..699, inside the bouncing box.
        movers.push_back({700 + (i * 37) % 400, 300 + (i * 53) % 400, 1 + i % 7, 1 + i % 5});
    }
    return movers;
}

// One frame of the game's sprite cycle: restore all, move, store all, draw all, stage all.
inline void SpriteCycle30(benchmark::State& state) {
    // Both full-screen bitmaps are filled here, outside the timed loop; the balls are drawn on
    // stage and copied to screen.
    Stage stage;
    Stage screen;
    auto sheet = std::make_shared<SpriteSheet>();
    sheet->CreateFromPicture(BallPicture(), 1, 1, nullptr, Rgb(0, 255, 0));
    std::vector<std::unique_ptr<Sprite>> sprites;
    for (const Mover& m : StartMovers()) {
        auto sprite = std::make_unique<Sprite>(-kScreenW, -kScreenH);
        sprite->UseSheet(sheet);
        sprite->CreateBackground();
        sprite->X(m.x);
        sprite->Y(m.y);
        sprite->XDir(m.dx);
        sprite->YDir(m.dy);
        sprites.push_back(std::move(sprite));
    }
    // Within a frame, every restore comes before any move, and every store comes before any draw.
    // So the backgrounds stored in this frame are read before this frame's balls are drawn.
    for (auto _ : state) {
        for (auto& s : sprites) {
            s->RestoreBackground(stage.dc);
        }
        for (auto& s : sprites) {
            s->IncrementPosition();
            // These are the same bounds as Mover::Step, applied here to the sprite's own position
            // after it moves.
            if (s->X() < 400 || s->X() > 1400) {
                s->XDir(-s->XDir());
            }
            if (s->Y() < 100 || s->Y() > 900) {
                s->YDir(-s->YDir());
            }
            s->StoreBackground(stage.dc, s->X(), s->Y());
        }
        for (auto& s : sprites) {
            s->TransparentDraw(stage.dc, s->X(), s->Y(), 1, false);
        }
        for (auto& s : sprites) {
            s->StageToScreen(screen.dc, stage.dc);
        }
        // This keeps the compiler from treating the frame's writes to the bitmaps as unused.
        benchmark::ClobberMemory();
    }
}

}  // namespace bench
