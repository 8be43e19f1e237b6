// Forms that note their events in the fake platform's record, for the saver's tests.
#pragma once

#include <string>

#include "saver/forms.h"
#include "tests/support/fake_platform.h"

namespace saver_test {

// Notes "<name>.Load", "<name>.Show" and "<name>.Unload" in the fake's record, which lets tests
// check the order of form events among the platform calls. It holds a reference, so the fake must
// outlive the form. The window handle defaults to 0.
class RecordingForm : public saver::Form {
  public:
    RecordingForm(platform::FakePlatform& fake, std::string name, int64_t window = 0)
        : fake_(fake), name_(std::move(name)), window_(window) {}
    void Load() override { fake_.Note(name_ + ".Load"); }
    void Show() override { fake_.Note(name_ + ".Show"); }
    void Unload() override { fake_.Note(name_ + ".Unload"); }
    int64_t WindowHandle() const override { return window_; }

  private:
    platform::FakePlatform& fake_;
    std::string name_;
    int64_t window_;
};

// A preview whose picture is a fixed 151 x 119 block of one colour; the start-up tests expect
// exactly that size in the copy to the preview window.
class StillPreview : public saver::PreviewForm {
  public:
    StillPreview() {
        picture_.width = 151;
        picture_.height = 119;
        picture_.pixels.assign(151 * 119, 0x123456);
    }
    const platform::Image& Picture() const override { return picture_; }

  private:
    platform::Image picture_;
};

}  // namespace saver_test
