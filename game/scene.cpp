// The scene's rows, its set-up from them, and the four passes of a frame.
#include "game/scene.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <stdexcept>

#include "conversions/conversions.h"
#include "conversions/runtime_error.h"
#include "game/display_routines.h"
#include "game/scene_layout.h"
#include "graphics/sprite_sheet.h"

namespace game {

// Which sprites of a part a pass takes.
enum class Take : uint8_t {
    kNone,
    kAll,
    kActive,
    kTray,         // the drawn balls
    kTrayStaying,  // the drawn balls, but in the frame that empties the tray not those that go
                   // back to the drum (they are drum balls again)
};

namespace {

constexpr gfx::Colour kTransparentGreen = gfx::Rgb(0, 255, 0);

[[noreturn]] void ThrowSubscript() {
    throw conv::RuntimeError(conv::ErrorCode::kSubscriptOutOfRange, "Subscript out of range");
}

// When a sprite goes out after it was staged.
enum class End : uint8_t {
    kNever,
    kOnceStaged,  // one-shot: staged once, then left on the screen until lit again
    kAfterCells,  // after its last cell (20)
    kOutOfSight,  // once it has moved off the screen
};

struct PartPasses {
    Take erase, store, draw, stage;
    End end;
};

// How the four passes treat each part, in the order of Part. One-shot sprites are drawn over,
// never erased.
constexpr PartPasses kPasses[] = {
    {Take::kNone, Take::kNone, Take::kNone, Take::kNone, End::kNever},          // machine
    {Take::kActive, Take::kActive, Take::kActive, Take::kActive, End::kNever},  // drum ball
    {Take::kNone, Take::kNone, Take::kNone, Take::kNone, End::kNever},          // spare ball
    {Take::kAll, Take::kAll, Take::kAll, Take::kAll, End::kNever},              // highlight
    {Take::kTray, Take::kTrayStaying, Take::kTrayStaying, Take::kTrayStaying,
     End::kNever},                                                                   // tray slot
    {Take::kNone, Take::kActive, Take::kActive, Take::kActive, End::kOnceStaged},    // counter
    {Take::kNone, Take::kActive, Take::kActive, Take::kActive, End::kOnceStaged},    // money
    {Take::kNone, Take::kActive, Take::kActive, Take::kActive, End::kOnceStaged},    // lucky
    {Take::kActive, Take::kActive, Take::kActive, Take::kActive, End::kOnceStaged},  // sign
    {Take::kActive, Take::kActive, Take::kActive, Take::kActive, End::kAfterCells},  // prize
    {Take::kActive, Take::kActive, Take::kActive, Take::kActive, End::kOutOfSight},  // banner
    {Take::kNone, Take::kNone, Take::kNone, Take::kNone, End::kNever},  // chosen digits
    {Take::kNone, Take::kNone, Take::kNone, Take::kNone, End::kNever},  // stamp
};
static_assert(std::size(kPasses) == static_cast<size_t>(Part::kStamp) + 1);

// Every sprite drawn has its background stored first: the two passes take the same sprites.
constexpr bool StoresTakeWhatDrawsTake() {
    for (const PartPasses& passes : kPasses) {
        if (passes.store != passes.draw) {
            return false;
        }
    }
    return true;
}
static_assert(StoresTakeWhatDrawsTake());

const PartPasses& PassesOf(Part part) {
    return kPasses[static_cast<size_t>(part)];
}

// Sprite a drawn at (x1, y1) and sprite b at (x2, y2) cover a pixel in common.
bool Overlap(int32_t x1, int32_t y1, const gfx::Sprite& a, int32_t x2, int32_t y2,
             const gfx::Sprite& b) {
    return int64_t{x1} < int64_t{x2} + b.Width() && int64_t{x2} < int64_t{x1} + a.Width() &&
           int64_t{y1} < int64_t{y2} + b.Height() && int64_t{y2} < int64_t{y1} + a.Height();
}

}  // namespace

std::vector<SpriteRow> GameSceneRows(int16_t max_number) {
    namespace l = layout;
    std::vector<SpriteRow> rows;
    rows.push_back({Part::kMachine, 0, "machine.bmp", 1, Place::kScreenCentreEven, 0, 0, 1, false});
    // Balls 1 to 25 start in the machine, stacked at the screen's centre; the others hidden.
    // The counter is 16 bits wide: with a highest ball of 32767 its step past the last ball
    // overflows, which fails the set-up like any other number out of range.
    for (int16_t n = 1; n <= max_number; n = conv::AddInt(n, 1)) {
        const bool drum = n <= l::kDrumBalls;
        rows.push_back({drum ? Part::kDrumBall : Part::kSpareBall, n, std::to_string(n) + ".bmp", 1,
                        drum ? Place::kScreenCentre : Place::kHidden, 0, 0, 1, drum});
    }
    for (int16_t k = 1; k <= 6; ++k) {
        rows.push_back({Part::kHighlight, k, "highlight.bmp", 1, Place::kHidden, 0, 0, 1, true});
    }
    for (int16_t k = 1; k <= 6; ++k) {
        rows.push_back({Part::kTraySlot, k, "", 1, Place::kNowhere, 0, 0, 0, false});
    }
    // The games counter: the units at the right, each further digit to its left.
    rows.push_back({Part::kCounterDigit, 1, "numbers.bmp", 10, Place::kMachine, l::kCounterUnitsX,
                    l::kCounterY, 0, true});
    for (int16_t i = 2; i <= 5; ++i) {
        rows.push_back(
            {Part::kCounterDigit, i, "numbers.bmp", 10, Place::kLeftOfPrevious, 0, 0, 0, true});
    }
    for (int16_t i = 1; i <= 7; ++i) {
        rows.push_back({Part::kMoneyDigit, i, "money.bmp", 10, Place::kMachine, l::kMoneyX[i - 1],
                        l::kMoneyY, 1, true});
    }
    // The lucky numbers: odd digits the tens, even ones the units.
    for (int16_t i = 1; i <= 12; ++i) {
        rows.push_back({Part::kLuckyDigit, i, "pickedballs.bmp", 10, Place::kMachine,
                        l::kDigitPairX[(i - 1) / 2] + ((i - 1) % 2) * l::kSmallDigitStep,
                        l::kLuckyY, 1, true});
    }
    // The two signs, unlit.
    rows.push_back({Part::kSign, 1, "win.bmp", 2, Place::kMachine, l::kWinX, l::kSignY, 1, true});
    rows.push_back({Part::kSign, 2, "gameover.bmp", 2, Place::kMachineRightEdge, l::kGameOverRight,
                    l::kSignY, 1, true});
    // The prize pictures for 1 to 6 matches, one for each side of the pot display, waiting.
    static const char* const kPrizeFiles[6] = {"1dollar.bmp",     "5dollars.bmp",
                                               "50dollars.bmp",   "2000dollars.bmp",
                                               "100kdollars.bmp", "1mildollars.bmp"};
    for (int16_t side = 1; side <= 2; ++side) {
        for (const char* file : kPrizeFiles) {
            rows.push_back({Part::kPrize, side, file, 20,
                            side == 1 ? Place::kMachine : Place::kMachineRightEdge,
                            side == 1 ? l::kPrizeRightX : l::kPrizeLeftEdge, l::kPrizeY, 0, false,
                            side == 1 ? 1 : -1, 0});
        }
    }
    // The banners along the top edge, still until the opening pause is over.
    rows.push_back(
        {Part::kBanner, 1, "applogo.bmp", 1, Place::kScreen, 0, l::kBannerY, 1, true, -1, 0});
    rows.push_back(
        {Part::kBanner, 2, "odds.bmp", 1, Place::kScreenRightEdge, 0, l::kBannerY, 1, true, 1, 0});
    rows.push_back(
        {Part::kChosenDigits, 0, "pickedballs.bmp", 10, Place::kNowhere, 0, 0, 0, false});
    rows.push_back({Part::kStamp, 0, "logo.bmp", 1, Place::kScreenCorner, 0, 0, 1, false});
    return rows;
}

void Scene::Build(const std::vector<SpriteRow>& rows, const std::string& data_folder, int32_t width,
                  int32_t height, std::array<std::string, 6> chosen, Randomizer& random,
                  gfx::DrawingContext& back) {
    entries_.clear();
    entries_.reserve(rows.size());
    // A frame allocates nothing: its lists hold at most one sprite per row.
    erasing_.reserve(rows.size());
    drawing_.reserve(rows.size());
    held_.reserve(rows.size());
    ranges_ = {};
    prize_anim_[1] = prize_anim_[2] = AnimStep{7, 1};
    std::map<std::string, std::shared_ptr<gfx::SpriteSheet>> sheets;
    Point machine;
    for (const SpriteRow& row : rows) {
        Entry& entry = AddEntry(row);
        if (row.file.empty()) {
            continue;
        }
        std::shared_ptr<gfx::SpriteSheet>& sheet = sheets[row.file];
        if (!sheet) {
            // A sheet whose picture does not load stays empty; the set-up goes on.
            sheet = std::make_shared<gfx::SpriteSheet>();
            // The pictures are drawn at the back buffer's scale, which they must share.
            sheet->CreateFromFile(data_folder + row.file, row.cells, 1, "", kTransparentGreen,
                                  back.bitmap()->scale());
        }
        // A new sprite's places start one screen size up and left, off the screen.
        entry.sprite = std::make_unique<gfx::Sprite>(-width, -height);
        gfx::Sprite& sprite = *entry.sprite;
        sprite.UseSheet(sheet);
        sprite.CreateBackground();
        sprite.Cell(row.first_cell);
        sprite.XDir(row.x_dir);
        sprite.YDir(row.y_dir);
        if (row.part == Part::kDrumBall) {
            sprite.XDir(RandomNumber(random, 0, 11));
            sprite.YDir(RandomNumber(random, 0, 11));
        }
        sprite.Active(row.active);
        PlaceSprite(sprite, row, width, height, machine);
        PaintIntoBack(sprite, row, back, chosen, machine);
    }
    const Range& drum = RangeOf(Part::kDrumBall);
    const Range& spare = RangeOf(Part::kSpareBall);
    if (spare.count > 0 && spare.first != drum.first + drum.count) {
        throw std::logic_error("the spare balls must follow the drum balls");
    }
}

Scene::Entry& Scene::AddEntry(const SpriteRow& row) {
    Range& range = RangeOf(row.part);
    if (range.count == 0) {
        range.first = entries_.size();
    } else if (range.first + range.count != entries_.size()) {
        throw std::logic_error("the rows of one part must follow each other");
    }
    ++range.count;
    return entries_.emplace_back(Entry{row.part, row.index, nullptr, AnimStep{1, 1}});
}

void Scene::PlaceSprite(gfx::Sprite& sprite, const SpriteRow& row, int32_t width, int32_t height,
                        const Point& machine) const {
    switch (row.place) {
        case Place::kNowhere:
            break;
        case Place::kScreenCentreEven:
            sprite.X(conv::CLng((width - sprite.Width()) / 2.0));
            sprite.Y(conv::CLng((height - sprite.Height()) / 2.0));
            break;
        case Place::kScreenCentre:
            CentreSprite(sprite, width, height);
            break;
        case Place::kHidden:
            HideSprite(sprite);
            break;
        case Place::kMachine:
            sprite.X(machine.x + row.x);
            sprite.Y(machine.y + row.y);
            break;
        case Place::kMachineRightEdge:
            sprite.X(machine.x + row.x - sprite.Width());
            sprite.Y(machine.y + row.y);
            break;
        case Place::kLeftOfPrevious: {
            const gfx::Sprite& previous = *entries_[entries_.size() - 2].sprite;
            sprite.X(previous.X() - sprite.Width());
            sprite.Y(previous.Y());
            break;
        }
        case Place::kScreen:
            sprite.X(row.x);
            sprite.Y(row.y);
            break;
        case Place::kScreenRightEdge:
            sprite.X(width - sprite.Width());
            sprite.Y(row.y);
            break;
        case Place::kScreenCorner:
            sprite.X(width - sprite.Width());
            sprite.Y(height - sprite.Height());
            break;
    }
}

void Scene::PaintIntoBack(gfx::Sprite& sprite, const SpriteRow& row, gfx::DrawingContext& back,
                          std::array<std::string, 6>& chosen, Point& machine) {
    switch (row.part) {
        case Part::kMachine:
            machine = {sprite.X(), sprite.Y()};
            drum_ = DrumAt(machine.x, machine.y);
            sprite.TransparentDraw(back, sprite.X(), sprite.Y(), row.first_cell, false);
            break;
        case Part::kStamp:
            sprite.TransparentDraw(back, sprite.X(), sprite.Y(), row.first_cell, false);
            break;
        case Part::kChosenDigits:
            for (size_t i = 0; i < chosen.size(); ++i) {
                const int32_t x = machine.x + layout::kDigitPairX[i];
                const int32_t y = machine.y + layout::kChosenY;
                DrawChosenNumber(sprite, back, chosen[i], conv::CInt(x), conv::CInt(y),
                                 conv::CInt(x + layout::kSmallDigitStep), conv::CInt(y));
            }
            break;
        default:
            break;
    }
}

gfx::Sprite& Scene::Ball(int n) {
    const Range& drum = RangeOf(Part::kDrumBall);
    const size_t balls = drum.count + RangeOf(Part::kSpareBall).count;
    if (n < 1 || static_cast<size_t>(n) > balls) {
        ThrowSubscript();
    }
    return *entries_[drum.first + static_cast<size_t>(n) - 1].sprite;
}

gfx::Sprite& Scene::Sprite(Part part, int n) {
    const Range& range = RangeOf(part);
    if (n < 1 || static_cast<size_t>(n) > range.count) {
        ThrowSubscript();
    }
    Entry& entry = entries_[range.first + static_cast<size_t>(n) - 1];
    if (!entry.sprite) {
        ThrowSubscript();
    }
    return *entry.sprite;
}

gfx::Sprite& Scene::Prize(int matches, int side) {
    if (matches < 1 || matches > 6 || side < 1 || side > 2) {
        ThrowSubscript();
    }
    return Sprite(Part::kPrize, (side - 1) * 6 + matches);
}

void Scene::SetActive(Part part, bool active) {
    const Range& range = RangeOf(part);
    for (size_t i = range.first; i < range.first + range.count; ++i) {
        if (entries_[i].sprite) {
            entries_[i].sprite->Active(active);
        }
    }
}

AnimStep& Scene::BallAnim(int n) {
    Ball(n);  // the range check
    return entries_[RangeOf(Part::kDrumBall).first + static_cast<size_t>(n) - 1].anim;
}

gfx::Sprite* Scene::Taken(Entry& entry, Take take, const FrameView& frame) {
    gfx::Sprite* sprite = entry.sprite.get();
    switch (take) {
        case Take::kNone:
            return nullptr;
        case Take::kAll:
            return sprite;
        case Take::kActive:
            return sprite != nullptr && sprite->Active() ? sprite : nullptr;
        case Take::kTray:
        case Take::kTrayStaying: {
            const size_t slot = static_cast<size_t>(entry.index);
            if (slot >= frame.drawn.size()) {
                return nullptr;
            }
            const int16_t n = frame.drawn[slot];
            if (take == Take::kTrayStaying && frame.clearing && n <= layout::kDrumBalls) {
                return nullptr;
            }
            return &Ball(n);
        }
    }
    return nullptr;
}

void Scene::TrackWrites(gfx::DrawingContext& back) {
    writes_.reserve(256);
    writers_.reserve(256);
    back.SetDamageList(&writes_);
}

void Scene::OwnWrites(const gfx::Sprite* writer) {
    writers_.resize(writes_.size(), writer);
}

bool Scene::WrittenOnlyBy(const gfx::Sprite& sprite, int32_t scale) const {
    const int64_t left = int64_t{sprite.DrawnX()} * scale, top = int64_t{sprite.DrawnY()} * scale;
    const int64_t right = left + int64_t{sprite.Width()} * scale;
    const int64_t bottom = top + int64_t{sprite.Height()} * scale;
    for (size_t i = 0; i < writes_.size(); ++i) {
        const gfx::Rect& r = writes_[i];
        if (writers_[i] != &sprite && r.left < right && left < r.right && r.top < bottom &&
            top < r.bottom) {
            return false;
        }
    }
    return true;
}

void Scene::BeginFrame(const FrameView& frame) {
    erasing_.clear();
    for (Entry& entry : entries_) {
        if (gfx::Sprite* sprite = Taken(entry, PassesOf(entry.part).erase, frame)) {
            erasing_.push_back({sprite, entry.alone_last_frame == sprite});
        }
    }
}

void Scene::Move(const FrameView& frame) {
    for (Entry& entry : entries_) {
        // The digits take their cells whether lit or not.
        if (entry.part == Part::kCounterDigit) {
            ShowCounterDigit(*entry.sprite, entry.index, frame.games);
        } else if (entry.part == Part::kMoneyDigit) {
            ShowMoneyDigit(*entry.sprite, entry.index, frame.money);
        } else if (entry.part == Part::kPrize || entry.part == Part::kBanner) {
            gfx::Sprite* sprite = Taken(entry, PassesOf(entry.part).store, frame);
            if (sprite == nullptr) {
                continue;
            }
            if (entry.part == Part::kPrize) {
                sprite->IncrementPosition();
                AnimateCell(*sprite, prize_anim_[static_cast<size_t>(entry.index)], 20, false);
            } else if (frame.banners_moving) {
                sprite->IncrementPosition();
            }
        }
    }
}

void Scene::HoldStillSprites() {
    held_.clear();
    // Only a sprite whose place nothing else wrote last frame (known when the writes are
    // tracked) is sure to show exactly its cell over its stored background now.
    for (const Erasing& candidate : erasing_) {
        if (candidate.alone_last_frame && candidate.sprite->RepeatsLastDraw()) {
            held_.push_back(candidate.sprite);
        }
    }
    if (held_.empty()) {
        return;  // the usual frame while the balls fly
    }
    // It must be drawn again, and no other sprite's erase, store or draw may touch its place:
    // that would change what its own passes put back and take.
    const auto touched = [this](const gfx::Sprite& s) {
        if (std::find(drawing_.begin(), drawing_.end(), &s) == drawing_.end()) {
            return true;
        }
        for (const Erasing& other : erasing_) {
            const gfx::Sprite& o = *other.sprite;
            if (&o != &s && Overlap(s.X(), s.Y(), s, o.DrawnX(), o.DrawnY(), o)) {
                return true;
            }
        }
        for (const gfx::Sprite* other : drawing_) {
            if (other != &s && Overlap(s.X(), s.Y(), s, other->X(), other->Y(), *other)) {
                return true;
            }
        }
        return false;
    };
    held_.erase(std::remove_if(held_.begin(), held_.end(),
                               [&](const gfx::Sprite* s) { return touched(*s); }),
                held_.end());
}

bool Scene::Held(const gfx::Sprite* sprite) const {
    return std::find(held_.begin(), held_.end(), sprite) != held_.end();
}

void Scene::Erase(gfx::DrawingContext& back, const FrameView& frame) {
    writes_.clear();
    writers_.clear();
    drawing_.clear();
    for (Entry& entry : entries_) {
        if (gfx::Sprite* sprite = Taken(entry, PassesOf(entry.part).draw, frame)) {
            drawing_.push_back(sprite);
        }
    }
    HoldStillSprites();
    for (const Erasing& erasing : erasing_) {
        if (!Held(erasing.sprite)) {
            erasing.sprite->RestoreBackground(back);
            OwnWrites(erasing.sprite);
        }
    }
}

void Scene::Store(gfx::DrawingContext& back) {
    for (gfx::Sprite* sprite : drawing_) {
        if (!Held(sprite)) {
            sprite->StoreBackground(back, sprite->X(), sprite->Y());
        }
    }
}

void Scene::Draw(gfx::DrawingContext& back) {
    for (gfx::Sprite* sprite : drawing_) {
        if (!Held(sprite)) {
            OwnWrites(nullptr);  // whatever came between is nobody's
            sprite->TransparentDraw(back, sprite->X(), sprite->Y(), sprite->Cell(), false);
            OwnWrites(sprite);
        }
    }
}

void Scene::Stage(gfx::DrawingContext& screen, gfx::DrawingContext& back, const FrameView& frame) {
    OwnWrites(nullptr);
    const int32_t scale = back.bitmap() != nullptr ? back.bitmap()->scale() : 1;
    const bool tracking = back.damage_list() == &writes_;
    for (Entry& entry : entries_) {
        const PartPasses& passes = PassesOf(entry.part);
        gfx::Sprite* sprite = Taken(entry, passes.stage, frame);
        if (sprite == nullptr) {
            entry.alone_last_frame = nullptr;
            continue;
        }
        // A sprite drawn again in the same cell at the same place, with nothing else written
        // over that place in this frame or the last, shows the same pixels as before: the
        // screen has them already. (Its own erase put back what it had stored there, and its
        // store took the same pixels again.)
        const bool alone = tracking && sprite->StoodStill() && WrittenOnlyBy(*sprite, scale);
        const bool unchanged = alone && entry.alone_last_frame == sprite;
        entry.alone_last_frame = alone ? sprite : nullptr;
        if (!unchanged) {
            sprite->StageToScreen(screen, back);
        }
        const bool ends = passes.end == End::kOnceStaged ||
                          (passes.end == End::kAfterCells && sprite->Cell() > 19) ||
                          (passes.end == End::kOutOfSight &&
                           (sprite->X() + sprite->Width() < 0 || sprite->X() > frame.screen_width));
        if (ends) {
            sprite->Active(false);
        }
    }
}

}  // namespace game
