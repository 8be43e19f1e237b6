// The saver as a child process of the watcher: this same program with "/s", in the session's
// environment.
#pragma once

#include <sys/types.h>

#include <string>

#include "watcher/idle_watch.h"

namespace watcher {

class SpawnedSaver : public SaverProcess {
  public:
    // `program`: the path of the program to start with "/s".
    explicit SpawnedSaver(std::string program) : program_(std::move(program)) {}

    bool Start() override;
    void Stop() override;
    void ForceStop() override;

    // Collects the saver when it has ended: true when it had (and was running until now).
    bool Reap();

    pid_t pid() const { return pid_; }

  private:
    std::string program_;
    pid_t pid_ = -1;
};

// This program's own path, for starting it again; empty when the system does not say.
std::string RunningProgramPath();

}  // namespace watcher
