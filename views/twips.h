// The forms are laid out in twips, 15 to a pixel, in both toolkits' views.
#pragma once

namespace views {

constexpr int Px(int twips) {
    return twips / 15;
}

}  // namespace views
