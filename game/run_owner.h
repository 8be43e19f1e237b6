// What the game asks of the program that runs it: the end of the run.
#pragma once

#include <string>

namespace game {

class RunOwner {
  public:
    virtual ~RunOwner() = default;
    // The run ends (its statistics are saved): returns with the run going on when the system
    // refuses the end (a password), or ends the process.
    virtual void EndRun() = 0;
    // Tells the user why the run cannot go on, then ends it.
    virtual void EndRunWithError(const std::string& message) = 0;
};

}  // namespace game
