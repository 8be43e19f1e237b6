// `Grindle --watch [seconds]`: the idle watcher that starts the saver when the desktop is idle.
#pragma once

namespace app {

// argv[1] is "--watch". The exit status: 0 when ended on request, off in the settings, or
// another watcher or saver daemon owns the session; 1 when nothing can watch here or the idle
// source went away; 2 for a wrong command line.
int WatchMain(int argc, char** argv);

}  // namespace app
