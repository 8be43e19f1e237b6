// Whether the desktop's session holds the screen saver back, asked on the session bus:
// GNOME's session manager (inhibit flag 8, "idle"), or a screen-saver service that answers
// whether an inhibit is held. No service, or no answer: not inhibited.
#pragma once

#include "watcher/idle_watch.h"

namespace watcher {

class GnomeSessionInhibit : public InhibitCheck {
  public:
    bool Inhibited() override;
};

class ScreenSaverServiceInhibit : public InhibitCheck {
  public:
    bool Inhibited() override;
};

// Whether a session bus is there to ask: without one, no bus is started for the watcher.
bool SessionBusAddressKnown();

}  // namespace watcher
