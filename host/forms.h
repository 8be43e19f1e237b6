// The program's three forms as the host sees them: something it can load, show and unload.
// The game, the settings dialog and the preview each implement this.
#pragma once

#include <cstdint>

#include "platform/image.h"

namespace host {

class Form {
  public:
    virtual ~Form() = default;
    // Loads the form: its OnLoad runs (for the game, the whole run takes place in it).
    virtual void Load() = 0;
    virtual void Show() {}
    virtual void Unload() {}
    // The form's window handle, 0 while it has none.
    virtual int64_t WindowHandle() const { return 0; }
};

// The preview form: never shown, it only holds the still picture.
class PreviewForm : public Form {
  public:
    void Load() override {}
    virtual const platform::Image& Picture() const = 0;
};

// The three forms Main creates first; each may be missing in a process that never loads it.
struct Forms {
    Form* game = nullptr;
    Form* settings = nullptr;
    PreviewForm* preview = nullptr;
};

}  // namespace host
