// The game window: MIT-SHM presentation with a plain-Qt fallback, input and the timer.
#include "platform/qt/game_window.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>

#include "platform/qt/sight_follower.h"

// Xlib after Qt: its macros clash with Qt's names.
#include "platform/x11/shm_surface.h"

namespace platform {

Display* X11Display() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        return nullptr;
    }
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->display() : nullptr;
}

// Mouse tracking reports moves with no button held, and an opaque paint event lets Qt skip
// clearing the region, since every paint covers all of it.
RunWindow::RunWindow(WindowEvents& events) : events_(events) {
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setWindowTitle("Grindle");
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void RunWindow::keyPressEvent(QKeyEvent*) {
    events_.OnKeyDown();
}

void RunWindow::mousePressEvent(QMouseEvent*) {
    events_.OnMouseDown();
}

void RunWindow::mouseMoveEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    // Positions arrive in logical pixels and become twips at 15 per pixel (1440 per inch at 96
    // pixels per inch): a move to (10, 4) is sent as (150, 60).
    events_.OnMouseMove(static_cast<float>(at.x() * 15), static_cast<float>(at.y() * 15));
}

CoverWindow::CoverWindow(WindowEvents& events, QScreen* screen, const QPixmap& wallpaper)
    : RunWindow(events), wallpaper_(wallpaper) {
    setScreen(screen);
    setGeometry(screen->geometry());
}

void CoverWindow::SetWallpaper(const QPixmap& wallpaper) {
    wallpaper_ = wallpaper;
    update();
}

// A wallpaper that failed to load leaves the screen black; otherwise the tiles are laid over the
// whole window and the painter clips them to the exposed region.
void CoverWindow::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    if (wallpaper_.isNull()) {
        painter.fillRect(event->rect(), Qt::black);
    } else {
        painter.drawTiledPixmap(rect(), wallpaper_);
    }
}

QtGameWindow::QtGameWindow(WindowEvents& events, const QString& wallpaper) : RunWindow(events) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_NoSystemBackground);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const qreal ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
    // The surface is in device pixels: a 1920x1080 logical screen at ratio 2 gives a 3840x2160
    // surface.
    width_ = static_cast<int32_t>(screen.width() * ratio);
    height_ = static_cast<int32_t>(screen.height() * ratio);
    setGeometry(screen);

    if (Display* display = X11Display()) {
        create();  // the X window must exist before its id is used
        shared_ =
            SharedMemorySurface::Make(display, static_cast<::Window>(winId()), width_, height_);
        // Selected before the window is mapped: the server tells its first state on the map.
        sight_ = SightFollower::Make(DisplayString(display), static_cast<uint32_t>(winId()), false,
                                     [this](bool seen) { clock_.SightChanged(seen); });
    }
    if (shared_) {
        setAttribute(Qt::WA_PaintOnScreen);  // exposures are repainted from the shared image
    } else {
        // RGB32 keeps 4 bytes per pixel, which Stride's division by 4 relies on.
        image_ = QImage(width_, height_, QImage::Format_RGB32);
        image_.fill(Qt::black);
    }

    // Every other monitor shows the wallpaper; the game plays on the primary one.
    const QPixmap tile(wallpaper);
    // Each cover gets the same events, so a key, click or move on any monitor reaches the game.
    for (QScreen* other : QGuiApplication::screens()) {
        if (other != QGuiApplication::primaryScreen()) {
            covers_.push_back(std::make_unique<CoverWindow>(events_, other, tile));
        }
    }

    // The clock started running in its constructor; without a sight follower FrameWanted is true
    // and it keeps running, otherwise it follows the watch's first state.
    clock_.SightChanged(FrameWanted());
}

// A cover whose path yields no picture keeps the wallpaper it was built with.
void QtGameWindow::CoverOtherScreens(
    const std::function<std::string(int32_t width, int32_t height)>& wallpaper_for) {
    for (const std::unique_ptr<CoverWindow>& cover : covers_) {
        const QSize pixels =
            cover->screen()->geometry().size() * cover->screen()->devicePixelRatio();
        const QPixmap tile(QString::fromStdString(wallpaper_for(pixels.width(), pixels.height())));
        if (!tile.isNull()) {
            cover->SetWallpaper(tile);
        }
    }
}

QtGameWindow::~QtGameWindow() = default;

uint32_t* QtGameWindow::Pixels() {
    return shared_ ? shared_->Pixels() : reinterpret_cast<uint32_t*>(image_.bits());
}

// The stride is in pixels, not bytes.
int32_t QtGameWindow::Stride() const {
    return shared_ ? shared_->Stride() : static_cast<int32_t>(image_.bytesPerLine() / 4);
}

// Without a sight follower (another Qt platform, or a watch that could not be made) every frame is
// wanted.
bool QtGameWindow::FrameWanted() {
    return !sight_ || sight_->Seen();
}

// Drawing starts only after WaitUntilRead returns, and that wait counts as presenting time.
void QtGameWindow::BeginDrawing() {
    timing_.BeforeWaitingForTheScreen();
    if (shared_) {
        shared_->WaitUntilRead();
    }
    timing_.AfterWaitingForTheScreen();
}

void QtGameWindow::Present(const std::vector<PixelRect>& rects) {
    // A hidden window shows nothing, and the frame is not counted by the timing either.
    if (!isVisible()) {
        return;
    }
    timing_.BeforePresenting();
    if (shared_) {
        shared_->Put(rects);
    } else {
        for (const PixelRect& r : rects) {
            // Without shared memory, update only schedules paintEvent for the rectangle, whose
            // right and bottom are exclusive, so 0..10 is 10 wide.
            update(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
        }
    }
    timing_.AfterPresenting();
}

// The covers are shown first; the game window is then raised and focused so that it stays on top
// and takes the keys.
void QtGameWindow::Show() {
    for (auto& cover : covers_) {
        cover->show();
    }
    show();
    raise();
    activateWindow();
    setFocus();
}

void QtGameWindow::Hide() {
    // The clock is ended before hiding, so no later SightChanged(true) can restart it.
    clock_.End();
    for (auto& cover : covers_) {
        cover->hide();
    }
    hide();
}

int64_t QtGameWindow::Handle() const {
    return static_cast<int64_t>(winId());
}

QPaintEngine* QtGameWindow::paintEngine() const {
    // A null engine, together with WA_PaintOnScreen, tells Qt that the widget paints by itself;
    // paintEvent then returns before it makes a QPainter.
    return shared_ ? nullptr : QWidget::paintEngine();
}

void QtGameWindow::paintEvent(QPaintEvent* event) {
    std::vector<PixelRect> rects;
    for (const QRect& r : event->region()) {
        // QRect's right and bottom are inclusive, PixelRect's exclusive: a 10x5 rectangle at (0,
        // 0) becomes {0, 0, 10, 5}.
        rects.push_back(PixelRect{r.left(), r.top(), r.right() + 1, r.bottom() + 1});
    }
    if (shared_) {
        shared_->Put(rects);
        return;
    }
    QPainter painter(this);
    for (const QRect& r : event->region()) {
        painter.drawImage(r, image_, r);
    }
}

}  // namespace platform
