// The scene: every sprite of the game in one ordered table built from data rows, and the four
// passes of a frame (erase, store, draw, stage) as loops over that table in its order.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/motion.h"
#include "game/random_number.h"
#include "graphics/sprite.h"

namespace game {

// What a row's sprite is to the frame; the passes treat the sprites of one part alike.
enum class Part : uint8_t {
    kMachine,       // drawn once into the back buffer; its corner is the origin of the rest
    kDrumBall,      // balls 1 to 25: while active they fly in the drum
    kSpareBall,     // the higher balls: only ever in the tray
    kHighlight,     // a ring around a matched ball; always drawn, hidden off the screen unused
    kTraySlot,      // the k-th drawn ball (no picture of its own)
    kCounterDigit,  // the games counter, one digit each; like every one-shot sprite below, it
    kMoneyDigit,    // is staged once when lit and then left on the screen, never erased
    kLuckyDigit,
    kSign,          // "win" and "game over"
    kPrize,         // a prize picture: moves and animates once through its cells
    kBanner,        // moves along the top edge once the opening pause is over, until out of sight
    kChosenDigits,  // stamps the player's numbers into the back buffer at set-up
    kStamp,         // drawn once into the back buffer (the corner logo)
};

// Which sprites of a part a frame pass takes (the passes' table is the scene's own).
enum class Take : uint8_t;

// Where a row's sprite starts.
enum class Place : uint8_t {
    kNowhere,           // (0, 0)
    kScreenCentreEven,  // centred on the screen, halves rounded to even (the machine)
    kScreenCentre,      // centred on the screen, halves rounded towards zero
    kHidden,            // one sprite size up and left of the screen's corner
    kMachine,           // (x, y) from the machine's corner
    kMachineRightEdge,  // its right edge at the machine's x + x, its top at the machine's y + y
    kLeftOfPrevious,    // just left of the previous row's sprite, at the same height
    kScreen,            // (x, y) of the screen
    kScreenRightEdge,   // its right edge at the screen's, its top at y
    kScreenCorner,      // in the screen's bottom-right corner
};

// One sprite of the scene as data.
struct SpriteRow {
    Part part;
    // The ball's number, the digit's position (1 = units), the prize's side (1 or 2), the slot.
    int16_t index = 0;
    // The picture in the data folder, of `cells` cells across; rows with the same picture
    // share one sheet. Empty for a tray slot.
    std::string file;
    int32_t cells = 1;
    Place place = Place::kNowhere;
    int32_t x = 0, y = 0;
    int32_t first_cell = 1;
    bool active = true;
    // The step per frame; drum balls get random ones instead.
    int32_t x_dir = 0, y_dir = 0;
};

// The game's rows, in the order of the frame passes: the machine, the balls 1 to max_number,
// the highlights, the tray, the digits of the games counter, of the pot and of the lucky
// numbers, the signs, the prizes, the banners, then the player's numbers and the logo.
std::vector<SpriteRow> GameSceneRows(int16_t max_number);

// What the passes need of the game in one frame.
struct FrameView {
    const std::vector<int16_t>& drawn;  // the drawn balls from element 1
    int32_t games = 0;
    int32_t money = 0;
    bool clearing = false;        // the frame that empties the tray
    bool banners_moving = false;  // the opening pause is over
    int32_t screen_width = 0;
};

class Scene {
  public:
    // Makes the sprites row by row: each picture from `data_folder` is loaded once (one that
    // does not load leaves an empty sheet), each sprite placed on a screen of width x height
    // pixels, the drum balls given random directions from `random`, and the machine, the
    // player's numbers (`chosen`, as stored) and the logo drawn into `back`.
    void Build(const std::vector<SpriteRow>& rows, const std::string& data_folder, int32_t width,
               int32_t height, std::array<std::string, 6> chosen, Randomizer& random,
               gfx::DrawingContext& back);

    // Ball n (1 to the highest ball); another number is a subscript-out-of-range error.
    gfx::Sprite& Ball(int n);
    const gfx::Sprite& Ball(int n) const { return const_cast<Scene*>(this)->Ball(n); }
    // The n-th sprite (from 1) of a part; none is a subscript-out-of-range error.
    gfx::Sprite& Sprite(Part part, int n);
    const gfx::Sprite& Sprite(Part part, int n) const {
        return const_cast<Scene*>(this)->Sprite(part, n);
    }
    // The prize picture for `matches` (1 to 6) at `side` (1 or 2).
    gfx::Sprite& Prize(int matches, int side);
    const gfx::Sprite& Prize(int matches, int side) const {
        return const_cast<Scene*>(this)->Prize(matches, side);
    }
    // Lights or puts out every sprite of a part.
    void SetActive(Part part, bool active);
    // The cell pacing of ball n.
    AnimStep& BallAnim(int n);
    const Drum& drum() const { return drum_; }

    // From now on the scene notes what each frame writes into `back` (and which sprite
    // wrote it), so that Stage can leave out a sprite whose pixels did not change.
    void TrackWrites(gfx::DrawingContext& back);

    // A frame runs BeginFrame before anything moves, then the moves (the game's step, the drum
    // balls' steps, and Move), and then the pixel passes Erase, Store, Draw and Stage. Every
    // background is stored before any sprite is drawn, so no stored background holds a sprite.
    // BeginFrame notes the sprites that the erase takes: those drawn last frame, whatever the
    // moves do to them.
    void BeginFrame(const FrameView& frame);
    // The moves the scene makes itself: the digits' cells, the prizes and the banners.
    void Move(const FrameView& frame);
    // A sprite that would be drawn again as it was, where no other sprite writes or reads in
    // this frame or wrote in the last, is left alone by Erase, Store and Draw: its pixels and
    // its stored background are already what those passes would make them.
    void Erase(gfx::DrawingContext& back, const FrameView& frame);
    // Store and Draw take the sprites that Erase found the frame draws.
    void Store(gfx::DrawingContext& back);
    void Draw(gfx::DrawingContext& back);
    void Stage(gfx::DrawingContext& screen, gfx::DrawingContext& back, const FrameView& frame);

  private:
    struct Point {
        int32_t x = 0;
        int32_t y = 0;
    };
    struct Entry {
        Part part;
        int16_t index;
        std::unique_ptr<gfx::Sprite> sprite;  // none for a tray slot
        AnimStep anim;
        // The sprite this entry staged last frame, when nothing else wrote over it then.
        const gfx::Sprite* alone_last_frame = nullptr;
    };
    // The first entry of each part and how many follow it.
    struct Range {
        size_t first = 0;
        size_t count = 0;
    };

    // The sprite of `entry` that a pass taking `take` works on this frame, or nullptr.
    gfx::Sprite* Taken(Entry& entry, Take take, const FrameView& frame);
    // Chooses the sprites of the erase that this frame leaves alone (see Erase).
    void HoldStillSprites();
    bool Held(const gfx::Sprite* sprite) const;
    // Marks the writes noted since the last call as `writer`'s (nullptr: not a sprite's).
    void OwnWrites(const gfx::Sprite* writer);
    // No write of this frame but `sprite`'s own touched the place it was drawn at.
    bool WrittenOnlyBy(const gfx::Sprite& sprite, int32_t scale) const;
    Range& RangeOf(Part part) { return ranges_[static_cast<size_t>(part)]; }

    // The steps of Build for one row: its entry (the rows of a part follow each other), the
    // sprite's place, and what the row paints into the back buffer.
    Entry& AddEntry(const SpriteRow& row);
    void PlaceSprite(gfx::Sprite& sprite, const SpriteRow& row, int32_t width, int32_t height,
                     const Point& machine) const;
    void PaintIntoBack(gfx::Sprite& sprite, const SpriteRow& row, gfx::DrawingContext& back,
                       std::array<std::string, 6>& chosen, Point& machine);

    std::vector<Entry> entries_;
    std::array<Range, static_cast<size_t>(Part::kStamp) + 1> ranges_{};
    std::array<AnimStep, 3> prize_anim_{};  // one pace per side, shared by its prizes
    Drum drum_;
    // The frame's writes into the back buffer (in pixels) and the sprite that made each.
    std::vector<gfx::Rect> writes_;
    std::vector<const gfx::Sprite*> writers_;
    // The frame's erase, from BeginFrame: each sprite, and whether it was alone last frame.
    struct Erasing {
        gfx::Sprite* sprite;
        bool alone_last_frame;
    };
    std::vector<Erasing> erasing_;
    std::vector<gfx::Sprite*> drawing_;     // the sprites the frame stores and draws
    std::vector<const gfx::Sprite*> held_;  // left alone by this frame's pixel passes
};

}  // namespace game
