// Centres a top-level window's frame on its screen's available area.
#include "Centring.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

// The window manager's frame as last seen around one of our windows. A window about to be
// shown has none yet, and the window manager frames the next one as it framed the last.
QMargins lastFrame;

// How long a window shown waits for its frame: a desktop without a window manager gives none,
// and the window then stays where it was put.
constexpr int kFramePollMs = 20;
constexpr int kFramePolls = 50;

// The frame around the window as the window system reports it now; nothing while it is not
// known. Asked of the window system each time: the widget's own idea of it lags behind.
QMargins FrameOf(const QWidget& window) {
    const QWindow* handle = window.windowHandle();
    if (!handle) return {};
    const QMargins frame = handle->frameMargins();
    const bool sane =
        frame.left() >= 0 && frame.top() >= 0 && frame.right() >= 0 && frame.bottom() >= 0;
    return sane ? frame : QMargins();
}

// Puts the client area where it must be for the frame to be centred. The client area is
// placed, not the frame: the toolkit places a frame by the frame it believes in, which is
// none at all before the window's first showing.
void PlaceCentred(QWidget& window, const QMargins& frame) {
    QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QPoint client = CentredFramePosition(window.size(), frame, screen->availableGeometry()) +
                          QPoint(frame.left(), frame.top());
    if (window.geometry().topLeft() != client) window.setGeometry(QRect(client, window.size()));
}

// Places a window once more if its own frame, once the window manager has drawn it, differs
// from the one it was placed by.
class CentreWhenFramed final : public QObject {
  public:
    static constexpr const char* kName = "CentreWhenFramed";

    explicit CentreWhenFramed(QWidget& window) : QObject(&window), window_(window) {
        setObjectName(QLatin1String(kName));
        connect(&timer_, &QTimer::timeout, this, &CentreWhenFramed::Look);
        timer_.start(kFramePollMs);
    }

  private:
    void Look() {
        const QMargins frame = window_.isVisible() ? FrameOf(window_) : QMargins();
        if (frame.isNull() && ++polls_ < kFramePolls) return;
        timer_.stop();
        deleteLater();
        if (frame.isNull()) return;
        lastFrame = frame;
        PlaceCentred(window_, frame);
    }

    QWidget& window_;
    QTimer timer_;
    int polls_ = 0;
};

}  // namespace

QPoint CentredFramePosition(QSize client, const QMargins& frame, const QRect& available) {
    QRect outer(QPoint(), client.grownBy(frame));
    outer.moveCenter(available.center());
    return outer.topLeft();
}

void CentreOnScreen(QWidget& window) {
    const QMargins own = FrameOf(window);
    if (!own.isNull()) lastFrame = own;
    PlaceCentred(window, lastFrame);
    if (!window.findChild<QObject*>(QLatin1String(CentreWhenFramed::kName),
                                    Qt::FindDirectChildrenOnly))
        new CentreWhenFramed(window);
}
