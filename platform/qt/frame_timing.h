// The frame loop's own measurements for bench/measure_saver.sh (with GRINDLE_TIMING set): the
// time from the process's start to the first frame, the frames per second, and the thread's
// CPU time per frame in drawing, presenting and waiting. Off, it costs a branch per call.
#pragma once

#include <QElapsedTimer>

namespace platform {

class FrameTiming {
  public:
    FrameTiming();
    // Prints the frame rate and the CPU per frame on standard error.
    ~FrameTiming();
    FrameTiming(const FrameTiming&) = delete;
    FrameTiming& operator=(const FrameTiming&) = delete;

    // Around the wait for the screen at the start of a frame.
    void BeforeWaitingForTheScreen();
    void AfterWaitingForTheScreen();
    // Around the presentation of a frame's rectangles.
    void BeforePresenting();
    void AfterPresenting();

  private:
    bool on_ = false;
    long long presents_ = 0;
    QElapsedTimer first_present_;
    long long part_start_ = 0;     // when the current part began, in CPU ns (0: not yet)
    long long step_start_ = 0;     // when the timed step (a wait or a present) began
    long long drawing_ns_ = 0;     // from the wait's end to Present
    long long presenting_ns_ = 0;  // inside the wait and Present (the X server's turn)
    long long waiting_ns_ = 0;     // from Present's end to the next frame's wait
    long long timed_frames_ = 0;
};

}  // namespace platform
