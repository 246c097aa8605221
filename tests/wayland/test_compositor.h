#pragma once
// A small Wayland compositor for tests: an output, the xdg shell, one seat
// that sends pointer, key and touch events, frame callbacks after every commit,
// and each window's last shared-memory buffer kept as an image. It runs in
// the test's own process on any Qt platform (offscreen will do), and logs
// what passes over the protocol.

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QWaylandCompositor>
#include <QWaylandXdgToplevel>
#include <QWindow>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QWaylandOutput;
class QWaylandSurface;
class QWaylandView;
class QWaylandXdgShell;
class QWaylandXdgDecorationManagerV1;

namespace rukimo::testing {

// One xdg toplevel as the compositor sees it.
struct Toplevel {
    QPointer<QWaylandXdgToplevel> toplevel;
    QPointer<QWaylandSurface> surface;
    std::unique_ptr<QWaylandView> view;
    Toplevel* parent = nullptr;  // the window a dialog belongs to
    QImage image;                // the last buffer committed, as it was drawn
    int commits = 0;
    bool drawn = false;
    int maximiseRequests = 0;
    int minimiseRequests = 0;
    bool destroyed = false;

    Toplevel();
    ~Toplevel();
    QString title() const;
    QString appId() const;
    // The part of the surface that is the window, without shadows.
    QRect windowGeometry() const;
};

class TestCompositor : public QObject {
    Q_OBJECT
public:
    enum class Decorations { ServerSide, ClientSide };

    // Listens on socketName in this process's XDG_RUNTIME_DIR.
    TestCompositor(Decorations decorations, const QString& socketName);
    ~TestCompositor() override;

    // The full path a client puts in WAYLAND_DISPLAY.
    QString socketPath() const;
    Decorations decorations() const { return decorations_; }

    // Every toplevel seen so far, in order of creation, the closed ones too.
    const std::vector<std::unique_ptr<Toplevel>>& toplevels() const { return toplevels_; }
    // Waits for a live toplevel that satisfies `match` and has drawn at
    // least once; nullptr after the timeout.
    Toplevel* waitForToplevel(const std::function<bool(const Toplevel&)>& match, int timeoutMs = 10000);
    // Waits until the toplevel's next buffer arrives.
    bool waitForCommit(Toplevel& t, int timeoutMs = 5000);
    // Waits until `condition` holds for the toplevel's image.
    bool waitForImage(Toplevel& t, const std::function<bool(const QImage&)>& condition, int timeoutMs = 10000);

    // Gives the toplevel the keyboard and the activated state; the others lose it.
    void activate(Toplevel& t);
    // Pointer events at a point of the surface, in surface coordinates.
    void movePointer(Toplevel& t, QPointF surfacePoint);
    void pressButton(Qt::MouseButton button = Qt::LeftButton);
    void releaseButton(Qt::MouseButton button = Qt::LeftButton);
    // Takes the pointer away from every surface, as when it leaves them all.
    void pointerLeaves();
    void click(Toplevel& t, QPointF surfacePoint);
    // A key pressed and released on the surface with the keyboard focus.
    void tapKey(int qtKey);
    // Touch points on the surface, in surface coordinates, each call one
    // frame of wl_touch; a point keeps to the surface it went down on.
    void touchDown(Toplevel& t, QPointF surfacePoint, int id = 0);
    void touchMove(Toplevel& t, QPointF surfacePoint, int id = 0);
    void touchUp(Toplevel& t, int id = 0);
    // wl_touch.cancel: the compositor takes every touch point back, as when
    // a system gesture claims them.
    void touchCancel(Toplevel& t);
    // A finger down and up at one point.
    void tap(Toplevel& t, QPointF surfacePoint);
    // The compositor's close request (xdg_toplevel.close).
    void requestClose(Toplevel& t);

    // The protocol log of this run.
    const QStringList& log() const { return log_; }
    void note(const QString& line);

private:
    void addToplevel(QWaylandXdgToplevel* toplevel, QWaylandXdgSurface* xdgSurface);
    void surfaceCommitted(Toplevel& t);
    // activate() once the event loop next runs, if the toplevel lives on.
    void activateLater(Toplevel& t);
    void flush();

    Decorations decorations_;
    QWindow window_;
    QWaylandCompositor compositor_;
    QWaylandOutput* output_ = nullptr;
    QWaylandXdgShell* shell_ = nullptr;
    QWaylandXdgDecorationManagerV1* decorationManager_ = nullptr;
    std::vector<std::unique_ptr<Toplevel>> toplevels_;
    Toplevel* pointerOn_ = nullptr;
    std::map<int, QPointF> touchPoints_;  // where each finger down lies
    QStringList log_;
};

}  // namespace rukimo::testing
