// The program's forms as the saver sees them: something it can load, show and unload. The
// program's entry point hands them over: the game, the settings dialog and the preview.
#pragma once

#include <cstdint>

#include "platform/image.h"

namespace saver {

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

// Any class with Load, Show, Unload and WindowHandle, as a Form.
template <typename T>
class FormOf : public Form {
  public:
    explicit FormOf(T& form) : form_(form) {}
    void Load() override { form_.Load(); }
    void Show() override { form_.Show(); }
    void Unload() override { form_.Unload(); }
    int64_t WindowHandle() const override { return form_.WindowHandle(); }

  private:
    T& form_;
};

// The preview form: never shown, it only holds the still picture.
class PreviewForm {
  public:
    virtual ~PreviewForm() = default;
    virtual const platform::Image& Picture() const = 0;
};

// Each may be missing in a process that never loads it.
struct Forms {
    Form* game = nullptr;
    Form* settings = nullptr;
    PreviewForm* preview = nullptr;
};

}  // namespace saver
