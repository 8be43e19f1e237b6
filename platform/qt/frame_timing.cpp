// Timing from the thread's CPU clock, and the process's start time from /proc.
#include "platform/qt/frame_timing.h"

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <QtGlobal>

#include <cstdio>
#include <cstring>

namespace platform {

namespace {

long long ThreadCpuNs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

// How long after the start of the process the first frame reached the screen.
void ReportFirstFrame() {
    FILE* stat = std::fopen("/proc/self/stat", "r");
    if (stat == nullptr) {
        return;
    }
    char buffer[1024] = {};
    size_t got = std::fread(buffer, 1, sizeof buffer - 1, stat);
    std::fclose(stat);
    // Field 22, the start time in clock ticks since boot, follows the ")" that ends field 2.
    const char* after_name = std::strrchr(buffer, ')');
    if (got == 0 || after_name == nullptr) {
        return;
    }
    unsigned long long start_ticks = 0;
    const char* field = after_name + 2;
    for (int i = 3; i < 22 && field != nullptr; ++i) {
        field = std::strchr(field, ' ');
        field = field != nullptr ? field + 1 : nullptr;
    }
    if (field == nullptr || std::sscanf(field, "%llu", &start_ticks) != 1) {
        return;
    }
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double since_boot_ms = now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
    const double start_ms = start_ticks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
    // The process's CPU time and page faults so far: on a busy machine the wall time says
    // little, and fresh memory is most of a start's cost in the kernel.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double cpu_ms = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
                          (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
    std::fprintf(stderr,
                 "grindle: first frame %.0f ms after start (%.0f ms of CPU, %ld page faults)\n",
                 since_boot_ms - start_ms, cpu_ms, usage.ru_minflt);
}

}  // namespace

FrameTiming::FrameTiming() : on_(!qEnvironmentVariableIsEmpty("GRINDLE_TIMING")) {}

FrameTiming::~FrameTiming() {
    if (on_ && presents_ > 1) {
        const double seconds = static_cast<double>(first_present_.elapsed()) / 1000.0;
        std::fprintf(stderr, "grindle: %lld frames in %.1f s (%.1f per second)\n", presents_,
                     seconds, static_cast<double>(presents_ - 1) / seconds);
    }
    if (on_ && timed_frames_ > 0) {
        const auto per_frame = [this](long long ns) {
            return static_cast<double>(ns) / 1000.0 / static_cast<double>(timed_frames_);
        };
        std::fprintf(stderr,
                     "grindle: CPU per frame: drawing %.0f us, presenting %.0f us, waiting and "
                     "events %.0f us\n",
                     per_frame(drawing_ns_), per_frame(presenting_ns_), per_frame(waiting_ns_));
    }
}

void FrameTiming::BeforeWaitingForTheScreen() {
    if (!on_) {
        return;
    }
    step_start_ = ThreadCpuNs();
    if (part_start_ != 0) {
        waiting_ns_ += step_start_ - part_start_;
        ++timed_frames_;
    }
}

void FrameTiming::AfterWaitingForTheScreen() {
    if (on_) {
        part_start_ = ThreadCpuNs();
        presenting_ns_ += part_start_ - step_start_;
    }
}

void FrameTiming::BeforePresenting() {
    if (presents_ == 0) {
        if (on_) {
            ReportFirstFrame();
        }
        first_present_.start();
    }
    ++presents_;
    if (!on_) {
        return;
    }
    step_start_ = ThreadCpuNs();
    if (part_start_ != 0) {
        drawing_ns_ += step_start_ - part_start_;
    }
}

void FrameTiming::AfterPresenting() {
    if (on_) {
        part_start_ = ThreadCpuNs();
        presenting_ns_ += part_start_ - step_start_;
    }
}

}  // namespace platform
