// The sprite graphics' cost next to a plain memcpy of the same bytes, in the same run:
//   build/bench/graphics_bench [--benchmark_repetitions=9]
// Prints each benchmark and its ratio to its memcpy baseline at the end.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "bench/ratio_reporter.h"
#include "bench/sprite_cycle.h"
#include "graphics/sprite.h"
#include "graphics/sprite_sheet.h"
#include "tests/support/fake_platform.h"

namespace {

using namespace gfx;
using namespace bench;

// Copies one cell-sized block row by row: the bytes a cell transfer moves, with screen strides.
void CopyCell(uint32_t* to, const uint32_t* from, int32_t to_stride, int32_t from_stride) {
    for (int32_t r = 0; r < kCell; ++r) {
        std::memcpy(to + static_cast<ptrdiff_t>(r) * to_stride,
                    from + static_cast<ptrdiff_t>(r) * from_stride, kCell * sizeof(uint32_t));
    }
}

// The baseline of the one-cell benchmarks: memcpy of one cell to the places they draw to.
void BM_MemcpyCell(benchmark::State& state) {
    Stage stage;
    std::vector<uint32_t> cell(kCell * kCell, 7);
    int32_t x = 0;
    for (auto _ : state) {
        CopyCell(stage.bitmap->row(500) + x, cell.data(), kScreenW, kCell);
        x = (x + 37) % (kScreenW - kCell);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpyCell);

void BM_BitBltCell(benchmark::State& state) {
    Stage stage;
    Surface cell;
    CreateSurface(false, cell, kCell, kCell, 1);
    int32_t x = 0;
    for (auto _ : state) {
        Blit(stage.dc, x, 500, kCell, kCell, cell.dc.get(), 0, 0, Rop::kCopy);
        x = (x + 37) % (kScreenW - kCell);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BitBltCell);

void BM_TransparentDrawCell(benchmark::State& state) {
    platform::FakePlatform fake;
    Stage stage;
    SpriteSheet sheet;
    sheet.CreateFromPicture(BallPicture(), 1, 1, nullptr, Rgb(0, 255, 0));
    int32_t x = 0;
    for (auto _ : state) {
        sheet.TransparentDraw(stage.dc, x, 500, 1, false);
        x = (x + 37) % (kScreenW - kCell);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TransparentDrawCell);

// The baseline of one frame of the sprite cycle: memcpy of the cells the cycle moves, at the
// same places: restore (saved cell to the stage), store (stage to a saved cell), draw (sheet
// cell to the stage) and stage (stage to the screen) for each of the 30 balls.
void BM_MemcpySpriteCycle(benchmark::State& state) {
    Stage stage;
    Stage screen;
    std::vector<uint32_t> saved(static_cast<size_t>(kSprites) * kCell * kCell, 3);
    std::vector<uint32_t> sheet(kCell * kCell, 5);
    std::vector<Mover> movers = StartMovers();
    for (auto _ : state) {
        for (int i = 0; i < kSprites; ++i) {
            Mover& m = movers[static_cast<size_t>(i)];
            CopyCell(stage.bitmap->row(m.y) + m.x, &saved[static_cast<size_t>(i) * kCell * kCell],
                     kScreenW, kCell);
        }
        for (int i = 0; i < kSprites; ++i) {
            Mover& m = movers[static_cast<size_t>(i)];
            m.Step();
            CopyCell(&saved[static_cast<size_t>(i) * kCell * kCell], stage.bitmap->row(m.y) + m.x,
                     kCell, kScreenW);
        }
        for (const Mover& m : movers) {
            CopyCell(stage.bitmap->row(m.y) + m.x, sheet.data(), kScreenW, kCell);
        }
        for (const Mover& m : movers) {
            CopyCell(screen.bitmap->row(m.y) + m.x, stage.bitmap->row(m.y) + m.x, kScreenW,
                     kScreenW);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpySpriteCycle);

void BM_SpriteCycle30(benchmark::State& state) {
    bench::SpriteCycle30(state);
}
BENCHMARK(BM_SpriteCycle30);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios({{"BM_BitBltCell", "BM_MemcpyCell"},
                          {"BM_TransparentDrawCell", "BM_MemcpyCell"},
                          {"BM_SpriteCycle30", "BM_MemcpySpriteCycle"}});
    benchmark::Shutdown();
    return 0;
}
