// The installation's pictures and sounds, each made by one function. Game pictures come back
// as transparent canvases (ARGB) so that previews can compose them; Flatten turns them into
// the files' opaque form.
#pragma once

#include <QImage>

#include <cstdint>
#include <vector>

namespace assets {

// Game pictures (canvases; see layout.h for every size).
QImage Wallpaper();
QImage Machine();
QImage Ball(int number);
QImage Highlight();
QImage MoneyDigits();     // opaque
QImage CounterDigits();   // opaque
QImage SmallDigits();     // opaque
QImage Sign(bool win);    // two cells: unlit, lit
QImage Prize(int index);  // 0 to 5: $1, $5, $50, $2,000, $100K, $1 MIL; 20 cells, the last empty
QImage Banner(bool odds);
QImage Logo();

// The edge colour that each kind of game picture's soft edges blend with.
QColor BallEdge();
QColor MachineEdge();

// Pictures of the preview, the settings dialog and the mailer.
QImage PreviewStill();
QImage BallBoxes(bool struck);  // 59 boxes side by side, ball 1 first
QImage Card();
QImage WebsiteLink();
QImage FriendLink();
QImage CloseMark();
QImage MailerPicture();

// Sounds: 16-bit mono samples at kSampleRate.
constexpr int kSampleRate = 22050;
std::vector<int16_t> PickSound();
std::vector<int16_t> WinSound();

}  // namespace assets
