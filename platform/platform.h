// Everything the program asks of the system, one interface per need. Each backend (posix/,
// qt/, windows/) implements them all in one object; tests use a fake that records every call.
#pragma once

#include "platform/desktop.h"
#include "platform/event_loop.h"
#include "platform/files.h"
#include "platform/game_window.h"
#include "platform/launcher.h"
#include "platform/sound.h"

namespace platform {

class Platform : public Files,
                 public Clock,
                 public EventLoop,
                 public Screen,
                 public Desktop,
                 public SoundOutput,
                 public Launcher {};

}  // namespace platform
