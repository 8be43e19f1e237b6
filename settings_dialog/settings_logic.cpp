// The settings dialog's rules: loading with its fallbacks, the highest ball, the pot buttons,
// the links, and Close with its check and its writes.
#include "settings_dialog/settings_logic.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "conversions/conversions.h"
#include "conversions/runtime_error.h"
#include "platform/platform.h"
#include "settings/maker_site.h"
#include "settings/settings_file.h"
#include "settings/watch_setting.h"

namespace settings_dialog {

namespace {

// The pot is capped: "Add $5,000" takes no more once it holds this much.
constexpr double kPotLimit = 100000;
constexpr const char* kNewPot = "10000";

// The whole-number part of a text that must be a number (a run-time error otherwise).
int32_t WholeNumber(const std::string& text) {
    return conv::CLng(conv::Int(conv::CDbl(text)));
}

// A number as the decimal text the settings file holds.
std::string NumberText(double value) {
    if (value == std::floor(value) && std::fabs(value) < 1e15) {
        return conv::CStr(static_cast<int64_t>(value));
    }
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    return buffer;
}

// A sound switch is on when its text is the number 1, or is no number at all.
bool SwitchOn(const std::string& text) {
    try {
        return conv::CDbl(text) == 1;
    } catch (const conv::RuntimeError&) {
        return true;
    }
}

void Tell(platform::Desktop& desktop, const std::string& text, bool warning = false) {
    desktop.ShowMessage(text, config::kProgramTitle, warning);
}

// The array index of box `index`; a number that names no box is refused.
size_t BoxIndex(int index) {
    if (index < 0 || index >= kBallBoxes) {
        throw conv::RuntimeError(conv::ErrorCode::kSubscriptOutOfRange, "Subscript out of range");
    }
    return static_cast<size_t>(index);
}

}  // namespace

void SettingsLogic::ReadStoredSettings() {
    const std::string path = settings_file_.SettingsFilePath();
    settings_file_.ReadSetting("sound", "soundWin", settings_.sound_win, path);
    settings_file_.ReadSetting("sound", "soundPick", settings_.sound_pick, path);
    settings_file_.ReadSetting("max", "max", settings_.max, path);
    settings_file_.ReadSetting("money", "money", settings_.money, path);
    for (size_t i = 0; i < settings_.balls.size(); ++i) {
        settings_file_.ReadSetting("balls", config::kNumberKeys[i], settings_.balls[i], path);
    }
    settings_file_.ReadSetting("lucky", "games", settings_.lucky_games, path);
    for (size_t i = 0; i < settings_.lucky.size(); ++i) {
        settings_file_.ReadSetting("lucky", config::kNumberKeys[i], settings_.lucky[i], path);
    }
}

void SettingsLogic::OnLoad() {
    top_ball_ = 59;
    ReadStoredSettings();
    // A stored ball that is no number ticks nothing; the others still count.
    for (const std::string& ball : settings_.balls) {
        try {
            CheckBall(ball);
        } catch (const conv::RuntimeError&) {
        }
    }
    sound_pick_ = SwitchOn(settings_.sound_pick);
    sound_win_ = SwitchOn(settings_.sound_win);
    std::string watch;
    settings_file_.ReadSetting(config::kWatchSection, config::kWatchMinutesKey, watch,
                               settings_file_.SettingsFilePath());
    watch_minutes_ = stored_watch_minutes_ = config::WatchMinutes(watch);

    // A highest ball that is no number or names no entry of the list (a stored 60 neither) falls
    // back to 59, and the pot starts anew.
    try {
        const int position = top_ball_ - conv::CInt(conv::CDbl(settings_.max));
        if (position < 0 || position >= kListEntries) {
            throw conv::RuntimeError(conv::ErrorCode::kInvalidCall, "Invalid property value");
        }
        ChooseMax(position);
    } catch (const conv::RuntimeError&) {
        ChooseMax(0);
        StartPotAnew();
    }
}

void SettingsLogic::CheckBall(const std::string& ball) {
    // Widened, so that the lowest stored number cannot overflow the step down to an index.
    const int64_t index = int64_t{WholeNumber(ball)} - 1;
    if (index >= 0 && index < kBallBoxes) {
        ticked_[static_cast<size_t>(index)] = true;
    }
}

void SettingsLogic::ChooseMax(int position) {
    if (position < 0 || position >= kListEntries) {
        throw conv::RuntimeError(conv::ErrorCode::kInvalidCall, "Invalid property value");
    }
    list_position_ = position;
    settings_.max = conv::CStr(HighestBallAt(position));
    for (int i = 0; i < kBallBoxes; ++i) {
        if (!BallShown(i)) {
            ticked_[static_cast<size_t>(i)] = false;
        }
    }
}

void SettingsLogic::StartPotAnew() {
    settings_.money = kNewPot;
}

void SettingsLogic::AddMoney() {
    // A pot that is no number (the file had none) counts as empty: adding starts it at 5,000.
    double pot = 0;
    try {
        pot = conv::CDbl(settings_.money);
    } catch (const conv::RuntimeError&) {
        pot = 0;
    }
    if (pot >= kPotLimit) {
        Tell(system_,
             "Your total is greater than $100,000. You can't add anymore money to the pot.");
        return;
    }
    settings_.money = NumberText(pot + 5000);
}

void SettingsLogic::OpenWebsite() {
    system_.OpenAddress(config::kMakerHomePage);
}

void SettingsLogic::RecommendToFriend() {
    system_.OpenAddress(std::string(config::kMakerHomePage) + "/vuvodadazu.php?s=23");
}

bool SettingsLogic::Close() {
    std::vector<int> balls;
    for (int i = 0; i < kBallBoxes; ++i) {
        if (BallTicked(i)) {
            balls.push_back(i + 1);
        }
    }
    if (balls.size() != 6) {
        Tell(system_, "Please select only 6 balls");
        return false;
    }
    settings_.sound_pick = sound_pick_ ? "1" : "0";
    settings_.sound_win = sound_win_ ? "1" : "0";
    struct Value {
        const char* section;
        const char* key;
        std::string text;
    };
    std::vector<Value> values;
    for (size_t i = 0; i < 6; ++i) {
        values.push_back({"balls", config::kNumberKeys[i], conv::CStr(balls[i])});
    }
    values.push_back({"sound", "soundPick", settings_.sound_pick});
    values.push_back({"sound", "soundWin", settings_.sound_win});
    values.push_back({"max", "max", settings_.max});
    values.push_back({"money", "money", settings_.money});
    if (watch_minutes_ != stored_watch_minutes_) {
        values.push_back({"watch", "minutes", config::WatchMinutesText(watch_minutes_)});
    }
    // A write that fails (a full disk, a settings file that is a folder) is told to the user and
    // the dialog stays open with its state, so that nothing chosen is lost without a word.
    for (const Value& value : values) {
        const std::string reason =
            settings_file_.WriteSettingOrReason(value.section, value.key, value.text);
        if (!reason.empty()) {
            Tell(system_, "The settings could not be saved: " + reason, true);
            return false;
        }
    }
    return true;
}

void SettingsLogic::OnUnload() {
    system_.EndProcess();
}

void SettingsLogic::SetBallTicked(int index, bool ticked) {
    ticked_[BoxIndex(index)] = ticked;
}

bool SettingsLogic::BallTicked(int index) const {
    return ticked_[BoxIndex(index)];
}

bool SettingsLogic::BallShown(int index) const {
    return BoxIndex(index) < static_cast<size_t>(HighestBallAt(list_position_));
}

const std::string& SettingsLogic::PotText() const {
    return settings_.money;
}

std::optional<double> SettingsLogic::PotValue() const {
    try {
        return conv::CDbl(PotText());
    } catch (const conv::RuntimeError&) {
        return std::nullopt;
    }
}

std::string SettingsLogic::LuckyCaption() const {
    std::string caption = settings_.lucky[0];
    for (size_t rank = 1; rank < settings_.lucky.size(); ++rank) {
        caption += " - " + settings_.lucky[rank];
    }
    return caption;
}

std::string SettingsLogic::GamesCaption() const {
    return "from " + settings_.lucky_games + " games";
}

}  // namespace settings_dialog
