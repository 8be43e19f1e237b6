// The game window: MIT-SHM presentation with a plain-Qt fallback, input and the timer.
#include "platform/qt/game_window.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
// Xlib after Qt: its macros clash with Qt's names.
#include "platform/x11/shm_surface.h"

namespace platform {

namespace {

long long ThreadCpuNs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

}  // namespace

Display* X11Display() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        return nullptr;
    }
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->display() : nullptr;
}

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
    width_ = static_cast<int32_t>(screen.width() * ratio);
    height_ = static_cast<int32_t>(screen.height() * ratio);
    setGeometry(screen);

    if (Display* display = X11Display()) {
        create();  // the X window must exist before its id is used
        shared_ =
            SharedMemorySurface::Make(display, static_cast<::Window>(winId()), width_, height_);
    }
    if (shared_) {
        setAttribute(Qt::WA_PaintOnScreen);  // exposures are repainted from the shared image
    } else {
        image_ = QImage(width_, height_, QImage::Format_RGB32);
        image_.fill(Qt::black);
    }

    // Every other monitor shows the wallpaper; the game plays on the primary one.
    const QPixmap tile(wallpaper);
    for (QScreen* other : QGuiApplication::screens()) {
        if (other != QGuiApplication::primaryScreen()) {
            covers_.push_back(std::make_unique<CoverWindow>(events_, other, tile));
        }
    }

    timing_ = !qEnvironmentVariableIsEmpty("GRINDLE_TIMING");
    timer_.setInterval(1000);
    QObject::connect(&timer_, &QTimer::timeout, [this] { events_.OnClockTick(); });
    timer_.start();
}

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

QtGameWindow::~QtGameWindow() {
    if (timing_ && presents_ > 1) {
        const double seconds = static_cast<double>(first_present_.elapsed()) / 1000.0;
        std::fprintf(stderr, "grindle: %lld frames in %.1f s (%.1f per second)\n", presents_,
                     seconds, static_cast<double>(presents_ - 1) / seconds);
    }
    if (timing_ && timed_frames_ > 0) {
        const auto per_frame = [this](long long ns) {
            return static_cast<double>(ns) / 1000.0 / static_cast<double>(timed_frames_);
        };
        std::fprintf(stderr,
                     "grindle: CPU per frame: drawing %.0f us, presenting %.0f us, waiting and "
                     "events %.0f us\n",
                     per_frame(drawing_ns_), per_frame(presenting_ns_), per_frame(waiting_ns_));
    }
}

uint32_t* QtGameWindow::Pixels() {
    return shared_ ? shared_->Pixels() : reinterpret_cast<uint32_t*>(image_.bits());
}

int32_t QtGameWindow::Stride() const {
    return shared_ ? shared_->Stride() : static_cast<int32_t>(image_.bytesPerLine() / 4);
}

void QtGameWindow::BeginDrawing() {
    const long long start = timing_ ? ThreadCpuNs() : 0;
    if (timing_ && phase_start_ns_ != 0) {
        waiting_ns_ += start - phase_start_ns_;
        ++timed_frames_;
    }
    if (shared_) {
        shared_->WaitUntilRead();
    }
    if (timing_) {
        phase_start_ns_ = ThreadCpuNs();
        presenting_ns_ += phase_start_ns_ - start;
    }
}

namespace {

// How long after the start of the process the first frame reached the screen (for
// bench/measure_saver.sh, with GRINDLE_TIMING set).
void ReportFirstFrame() {
    FILE* stat = std::fopen("/proc/self/stat", "r");
    if (stat == nullptr) {
        return;
    }
    char buffer[1024] = {};
    size_t got = std::fread(buffer, 1, sizeof buffer - 1, stat);
    std::fclose(stat);
    // Field 22, the start time in clock ticks since boot, follows the ")" that ends field 2.
    const char* after_name = std::strrchr(buffer, ')');
    if (got == 0 || after_name == nullptr) {
        return;
    }
    unsigned long long start_ticks = 0;
    const char* field = after_name + 2;
    for (int i = 3; i < 22 && field != nullptr; ++i) {
        field = std::strchr(field, ' ');
        field = field != nullptr ? field + 1 : nullptr;
    }
    if (field == nullptr || std::sscanf(field, "%llu", &start_ticks) != 1) {
        return;
    }
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double since_boot_ms = now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
    const double start_ms = start_ticks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
    std::fprintf(stderr, "grindle: first frame %.0f ms after start\n", since_boot_ms - start_ms);
}

}  // namespace

void QtGameWindow::Present(const std::vector<PixelRect>& rects) {
    if (!isVisible()) {
        return;
    }
    if (timing_ && presents_ == 0) {
        ReportFirstFrame();
    }
    const long long start = timing_ ? ThreadCpuNs() : 0;
    if (timing_ && phase_start_ns_ != 0) {
        drawing_ns_ += start - phase_start_ns_;
    }
    if (presents_ == 0) {
        first_present_.start();
    }
    ++presents_;
    if (shared_) {
        shared_->Put(rects);
    } else {
        for (const PixelRect& r : rects) {
            update(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
        }
    }
    if (timing_) {
        phase_start_ns_ = ThreadCpuNs();
        presenting_ns_ += phase_start_ns_ - start;
    }
}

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
    timer_.stop();
    for (auto& cover : covers_) {
        cover->hide();
    }
    hide();
}

int64_t QtGameWindow::Handle() const {
    return static_cast<int64_t>(winId());
}

QPaintEngine* QtGameWindow::paintEngine() const {
    return shared_ ? nullptr : QWidget::paintEngine();
}

void QtGameWindow::paintEvent(QPaintEvent* event) {
    std::vector<PixelRect> rects;
    for (const QRect& r : event->region()) {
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
