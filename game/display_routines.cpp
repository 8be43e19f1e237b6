// The display routines: sprites placed and given their digits, the player's numbers stamped.
#include "game/display_routines.h"

#include "conversions/conversions.h"
#include "conversions/runtime_error.h"
#include "game/scene_layout.h"

namespace game {

namespace {

// The digit a character stands for; a character that is not a number is a run-time error.
int32_t DigitOf(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';  // the counters' digits, every frame: no text conversion needed
    }
    return conv::CLng(conv::Int(conv::CDbl(std::string(1, c))));
}

// The cell for `position` (1 = units) of `value`'s decimal digits; `beyond` past its length.
void SetDigitCell(gfx::Sprite& sprite, int16_t position, int32_t value, int32_t beyond) {
    const std::string text = conv::CStr(value);
    const int length = static_cast<int>(text.size());
    if (length < position) {
        sprite.Cell(beyond);
        return;
    }
    sprite.Cell(DigitOf(text[static_cast<size_t>(length - position)]) + 1);
}

}  // namespace

void CentreSprite(gfx::Sprite& sprite, int32_t width, int32_t height) {
    sprite.X(conv::IntDiv(width - sprite.Width(), 2));
    sprite.Y(conv::IntDiv(height - sprite.Height(), 2));
}

void HideSprite(gfx::Sprite& sprite) {
    sprite.X(-sprite.Width());
    sprite.Y(-sprite.Height());
}

void PlacePrizeSprite(gfx::Sprite& sprite, int16_t side, int32_t machine_x) {
    sprite.X(side == 1 ? machine_x + layout::kPrizeRightX
                       : machine_x + layout::kPrizeLeftEdge - sprite.Width());
    sprite.Cell(1);
    sprite.Active(true);
}

void ShowCounterDigit(gfx::Sprite& sprite, int16_t position, int32_t value) {
    SetDigitCell(sprite, position, value, 0);  // no leading zeros
}

void ShowMoneyDigit(gfx::Sprite& sprite, int16_t position, int32_t value) {
    SetDigitCell(sprite, position, value, 1);  // leading zeros
}

void ShowLuckyDigit(const std::vector<LuckyKey>& list, int16_t max_number, gfx::Sprite& sprite,
                    int16_t position) {
    if (position < 1 || position > 12) {
        return;
    }
    const int rank = (position + 1) / 2;
    const int index = max_number - (rank - 1);
    if (index < 0 || index >= static_cast<int>(list.size())) {
        throw conv::RuntimeError(conv::ErrorCode::kSubscriptOutOfRange, "Subscript out of range");
    }
    const std::string number = list[static_cast<size_t>(index)].NumberText();
    if (number.empty()) {
        throw conv::RuntimeError(conv::ErrorCode::kTypeMismatch, "Type mismatch");
    }
    const char digit = position % 2 == 1 ? number.front() : number.back();
    sprite.Cell(DigitOf(digit));
    sprite.Cell(sprite.Cell() + 1);
}

void DrawChosenNumber(gfx::Sprite& digits, gfx::DrawingContext& back, std::string& number,
                      int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    if (conv::Int(conv::CDbl(number)) < 10) {
        number = "0" + number;
    }
    for (size_t c = 0; c < number.size(); ++c) {
        const int32_t digit = DigitOf(number[c]);
        if (digit >= 0 && digit <= 9) {
            digits.TransparentDraw(back, c == 0 ? x1 : x2, c == 0 ? y1 : y2, digit + 1, false);
        }
    }
}

}  // namespace game
