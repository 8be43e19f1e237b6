// SIGTERM, SIGINT and SIGHUP as a request to end the run in order: the handler only writes a
// byte on a pipe, and the event loop, wherever it runs (a nested one of a message box too),
// reads it and calls back. A request made before the loop runs waits in the pipe.
#pragma once

#include <QSocketNotifier>

#include <functional>
#include <memory>

namespace platform {

class QuitSignals {
  public:
    // Catches the three signals from now on. False when the pipe cannot be made (the signals
    // then keep their default action).
    static bool Catch();

    // Calls `on_quit` from the event loop for each request, the ones already waiting first.
    // Needs the application object; Catch must have succeeded.
    explicit QuitSignals(std::function<void()> on_quit);
    ~QuitSignals();

  private:
    std::function<void()> on_quit_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace platform
