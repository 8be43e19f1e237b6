// The local time of day that seeds the game's random numbers: worked out once a second, it
// must still move on with every second and honour the zone, half-hour offsets included.
#include <gtest/gtest.h>
#include <time.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/posix/posix_platform.h"

namespace {

// Sets TZ for one test and puts the caller's back.
class ScopedZone {
  public:
    explicit ScopedZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) {
            old_ = old;
        }
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedZone() {
        if (old_) {
            setenv("TZ", old_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

  private:
    std::optional<std::string> old_;
};

// The time of day in UTC shifted by `offset_seconds`, straight from the wall clock.
double ExpectedTimeOfDay(long offset_seconds) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const long long seconds = (now.tv_sec + offset_seconds) % 86400;
    return static_cast<double>(seconds) + now.tv_nsec / 1e9;
}

// Apart by less than `tolerance` seconds on a 24-hour dial.
bool Near(double a, double b, double tolerance) {
    double apart = std::fabs(a - b);
    apart = std::fmin(apart, 86400 - apart);
    return apart < tolerance;
}

void SleepPastTheNextSecond() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const timespec until{now.tv_sec + 1, 100'000'000};
    while (clock_nanosleep(CLOCK_REALTIME, TIMER_ABSTIME, &until, nullptr) != 0) {
    }
}

TEST(NativeClock, TheTimeOfDayFollowsTheZoneAndMovesOnAcrossSeconds) {
    struct Case {
        const char* zone;
        long offset_seconds;  // east of UTC
    };
    for (const Case& c : {Case{"UTC0", 0}, Case{"GRI-5:30", 5 * 3600 + 1800},
                          Case{"GRI+9:45", -(9 * 3600 + 45 * 60)}}) {
        SCOPED_TRACE(c.zone);
        ScopedZone zone(c.zone);
        platform::PosixPlatform system;
        for (int second = 0; second < 2; ++second) {
            if (second > 0) {
                SleepPastTheNextSecond();
            }
            const double got = system.SecondsSinceMidnight();
            EXPECT_TRUE(Near(got, ExpectedTimeOfDay(c.offset_seconds), 0.25)) << got;
            EXPECT_GE(got, 0.0);
            EXPECT_LT(got, 86400.0);
        }
    }
}

}  // namespace
