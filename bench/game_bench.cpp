// The cost of one frame of the real game loop, headless on a 1920 x 1080 screen with the
// installed pictures, next to the 30-ball sprite cycle measured in the same run:
//   build/bench/game_bench [frames=4000]
// It also runs frames 10 ms apart, as on a real screen, where the caches are cold at each frame.
// The loop runs on a virtual clock, so frames follow each other without waiting: the time
// between two frames is the CPU work of one frame.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "bench/ratio_reporter.h"
#include "bench/sprite_cycle.h"
#include "game/game.h"
#include "saver/screen_saver.h"
#include "tests/support/fake_platform.h"
#include "tests/support/game_run.h"

namespace {

void BM_SpriteCycle30(benchmark::State& state) {
    bench::SpriteCycle30(state);
}
BENCHMARK(BM_SpriteCycle30);

struct FrameTimes {
    double median_us = 0;
    double mean_us = 0;
    int64_t frames = 0;
};

FrameTimes MeasureGameFrames(int64_t frames, bool idle_between_frames) {
    platform::FakePlatform fake(PROGRAM_DIR);
    fake.record = false;
    fake.SetScreenSize(1920, 1080);
    testing_support::GameRun harness(fake, game::Randomizer::Seeded(1));
    game::Game& game_run = harness.game;
    fake.wave_devices = 0;

    std::vector<double> times;
    times.reserve(static_cast<size_t>(frames));
    int64_t last_frame = -1;
    auto last = std::chrono::steady_clock::now();
    fake.on_events = [&] {
        if (game_run.frames() == last_frame) {
            return;  // the second pass of events within one frame's wait
        }
        const auto now = std::chrono::steady_clock::now();
        if (last_frame >= 0) {
            times.push_back(std::chrono::duration<double, std::micro>(now - last).count());
        }
        last_frame = game_run.frames();
        if (idle_between_frames) {
            // As on a real screen: the caches go cold while the loop waits for the next frame.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        last = std::chrono::steady_clock::now();
        if (last_frame >= frames) {
            fake.EndProcess();
        }
    };
    game_run.Load();
    FrameTimes result;
    result.frames = static_cast<int64_t>(times.size());
    if (!times.empty()) {
        double sum = 0;
        for (double t : times) {
            sum += t;
        }
        result.mean_us = sum / static_cast<double>(times.size());
        std::nth_element(times.begin(), times.begin() + static_cast<ptrdiff_t>(times.size() / 2),
                         times.end());
        result.median_us = times[times.size() / 2];
    }
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const int64_t frames = argc > 1 ? std::atoll(argv[1]) : 4000;
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double cycle_us = reporter.TimeOf("BM_SpriteCycle30") / 1000.0;
    const FrameTimes game = MeasureGameFrames(frames, false);
    const FrameTimes paced = MeasureGameFrames(std::min<int64_t>(frames, 900), true);
    std::printf("\ngame frame, back to back (%lld frames): median %.1f us, mean %.1f us\n",
                static_cast<long long>(game.frames), game.median_us, game.mean_us);
    std::printf("game frame, 10 ms apart (%lld frames): median %.1f us, mean %.1f us\n",
                static_cast<long long>(paced.frames), paced.median_us, paced.mean_us);
    std::printf("sprite cycle of 30 balls: %.1f us\n", cycle_us);
    if (cycle_us > 0) {
        std::printf("game frame / sprite cycle: %.2f (median)\n", game.median_us / cycle_us);
    }
    std::printf("at 90 frames a second the frame loop costs %.2f %% of one core (paced: %.2f %%)\n",
                game.mean_us * 90 / 1e4, paced.mean_us * 90 / 1e4);
    benchmark::Shutdown();
    return 0;
}
