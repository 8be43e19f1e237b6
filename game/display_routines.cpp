// The display routines: sheets and sprites made, placed and given their digits.
#include <string>

#include "game/frm_saver.h"
#include "game/scene_layout.h"
#include "lang/conversions.h"
#include "lang/runtime_error.h"

namespace game {

namespace {

// The digit a character stands for; a character that is not a number is a run-time error.
int32_t DigitOf(char c) {
    return vb::CLng(vb::Int(vb::CDbl(std::string(1, c))));
}

// The cell for `position` (1 = units) of `value`'s decimal digits; `beyond` past its length.
void SetDigitCell(gfx::cSprite& sprite, int16_t position, int32_t value, int32_t beyond) {
    const std::string text = vb::CStr(value);
    const int length = static_cast<int>(text.size());
    if (length < position) {
        sprite.Cell(beyond);
        return;
    }
    sprite.Cell(DigitOf(text[static_cast<size_t>(length - position)]) + 1);
}

}  // namespace

void frmSaver::LoadSheet(SheetRef& sheet, const std::string& file, int32_t cells_across,
                         int32_t cells_down, gfx::COLORREF transparent) {
    // A sheet whose picture does not load stays empty; the set-up goes on.
    sheet = std::make_shared<gfx::cSpriteBitmaps>();
    sheet->CreateFromFile(file, cells_across, cells_down, "", transparent);
}

void frmSaver::MakeSprite(const SheetRef& sheet, SpriteRef& sprite) {
    // A new sprite's places start one screen size up and left, off the screen.
    sprite = std::make_unique<gfx::cSprite>(-m_ScreenWidth, -m_ScreenHeight);
    sprite->SpriteData(sheet);
    sprite->Create(hDC());
}

void frmSaver::CentreSprite(gfx::cSprite& sprite, int32_t width, int32_t height) {
    sprite.X(vb::IntDiv(width - sprite.Width(), 2));
    sprite.Y(vb::IntDiv(height - sprite.Height(), 2));
}

void frmSaver::HideSprite(gfx::cSprite& sprite) {
    sprite.X(-sprite.Width());
    sprite.Y(-sprite.Height());
}

void frmSaver::PlacePrizeSprite(gfx::cSprite& sprite, int16_t side) {
    sprite.X(side == 1 ? MX() + layout::kPrizeRightX
                       : MX() + layout::kPrizeLeftEdge - sprite.Width());
    sprite.Cell(1);
    sprite.Active(true);
}

void frmSaver::ShowCounterDigit(gfx::cSprite& sprite, int16_t position, int32_t value) {
    SetDigitCell(sprite, position, value, 0);  // no leading zeros
}

void frmSaver::ShowMoneyDigit(gfx::cSprite& sprite, int16_t position, int32_t value) {
    SetDigitCell(sprite, position, value, 1);  // leading zeros
}

void frmSaver::ShowLuckyDigit(const std::vector<LuckyKey>& list, gfx::cSprite& sprite,
                              int16_t position) {
    if (position < 1 || position > 12) {
        return;
    }
    const int rank = (position + 1) / 2;
    const int index = rules_.MaxNumber() - (rank - 1);
    if (index < 0 || index >= static_cast<int>(list.size())) {
        throw vb::RuntimeError(vb::ErrorCode::SubscriptOutOfRange, "Subscript out of range");
    }
    const std::string number = list[static_cast<size_t>(index)].NumberText();
    if (number.empty()) {
        throw vb::RuntimeError(vb::ErrorCode::TypeMismatch, "Type mismatch");
    }
    const char digit = position % 2 == 1 ? number.front() : number.back();
    sprite.Cell(DigitOf(digit));
    sprite.Cell(sprite.Cell() + 1);
}

void frmSaver::DrawChosenNumber(std::string& number, int16_t x1, int16_t y1, int16_t x2,
                                int16_t y2) {
    if (vb::Int(vb::CDbl(number)) < 10) {
        number = "0" + number;
    }
    gfx::DC& back = *m_Back.hDC();
    for (size_t c = 0; c < number.size(); ++c) {
        const int32_t digit = DigitOf(number[c]);
        if (digit >= 0 && digit <= 9) {
            m_ChosenDigit->TransparentDraw(back, c == 0 ? x1 : x2, c == 0 ? y1 : y2, digit + 1,
                                           false);
        }
    }
}

}  // namespace game
