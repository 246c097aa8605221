#include "test_compositor.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLoggingCategory>
#include <QTest>
#include <QWaylandBufferRef>
#include <QWaylandOutput>
#include <QWaylandOutputMode>
#include <QWaylandSeat>
#include <QWaylandSurface>
#include <QWaylandView>
#include <QWaylandXdgDecorationManagerV1>
#include <QWaylandXdgShell>
#include <cstdio>

namespace rukimo::testing {

namespace {

constexpr QSize kScreen{1024, 768};

// The condition is tested before the deadline, so it is tried at least once even with a timeout of
// 0. Between tries qWait() runs the event loop, which is where client requests arrive and the
// condition can become true.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(5);
    }
    return true;
}

QString pointText(QPointF p)
{
    return QStringLiteral("(%1, %2)").arg(p.x()).arg(p.y());
}

}  // namespace

// Defined here because the header only forward-declares QWaylandView, and destroying the
// unique_ptr needs the complete type.
Toplevel::Toplevel() = default;
Toplevel::~Toplevel() = default;

// The QPointer turns null when the window goes, so a closed toplevel gives an empty string;
// appId() and windowGeometry() follow the same rule.
QString Toplevel::title() const
{
    return toplevel ? toplevel->title() : QString();
}

QString Toplevel::appId() const
{
    return toplevel ? toplevel->appId() : QString();
}

QRect Toplevel::windowGeometry() const
{
    return toplevel ? toplevel->xdgSurface()->windowGeometry() : QRect();
}

TestCompositor::TestCompositor(Decorations decorations, const QString& socketName) : decorations_(decorations)
{
    compositor_.setSocketName(socketName.toUtf8());
    // Only shared-memory buffers: the images are read back on the CPU.
    compositor_.setUseHardwareIntegrationExtension(false);
    QLoggingCategory::setFilterRules(QStringLiteral("qt.waylandcompositor.hardwareintegration.warning=false"));
    window_.resize(kScreen);
    output_ = new QWaylandOutput(&compositor_, &window_);
    // The refresh rate is in millihertz: 60000 is 60 Hz.
    const QWaylandOutputMode mode(kScreen, 60000);
    output_->addMode(mode, true);
    output_->setCurrentMode(mode);
    shell_ = new QWaylandXdgShell(&compositor_);
    // In client-side mode the decoration protocol is not offered at all, which leaves the client
    // to draw its own frame.
    if (decorations_ == Decorations::ServerSide) {
        decorationManager_ = new QWaylandXdgDecorationManagerV1;
        decorationManager_->setExtensionContainer(&compositor_);
        decorationManager_->setPreferredMode(QWaylandXdgToplevel::ServerSideDecoration);
    }
    // Connected before create() opens the socket, so the first client's window is not missed.
    connect(shell_, &QWaylandXdgShell::toplevelCreated, this, &TestCompositor::addToplevel);
    compositor_.create();
    if (decorationManager_)
        decorationManager_->initialize();
    note(QStringLiteral("compositor listening on %1, %2 decorations")
             .arg(socketPath(), decorations_ == Decorations::ServerSide ? QStringLiteral("server-side")
                                                                        : QStringLiteral("client-side")));
}

TestCompositor::~TestCompositor()
{
    toplevels_.clear();
}

QString TestCompositor::socketPath() const
{
    // The environment is read at each call, so XDG_RUNTIME_DIR must still be what it was at
    // construction.
    return QDir(qEnvironmentVariable("XDG_RUNTIME_DIR")).filePath(QString::fromUtf8(compositor_.socketName()));
}

void TestCompositor::note(const QString& line)
{
    log_ << line;
    std::fprintf(stderr, "compositor: %s\n", line.toUtf8().constData());
}

void TestCompositor::addToplevel(QWaylandXdgToplevel* toplevel, QWaylandXdgSurface* xdgSurface)
{
    // Each entry has its own heap allocation, and entries stay in the list after their window
    // closes. The references captured below and the pointers given to tests therefore survive the
    // vector's growth.
    auto owned = std::make_unique<Toplevel>();
    Toplevel& t = *owned;
    toplevels_.push_back(std::move(owned));
    t.toplevel = toplevel;
    t.surface = xdgSurface->surface();
    t.view = std::make_unique<QWaylandView>();
    t.view->setSurface(t.surface);
    t.view->setOutput(output_);
    // Taken after the push, so log numbers start at 1.
    const int index = static_cast<int>(toplevels_.size());
    note(QStringLiteral("toplevel %1 created").arg(index));

    connect(t.surface, &QWaylandSurface::redraw, this, [this, &t] { surfaceCommitted(t); });
    connect(toplevel, &QWaylandXdgToplevel::titleChanged, this,
            [this, &t, index] { note(QStringLiteral("toplevel %1 title \"%2\"").arg(index).arg(t.title())); });
    connect(toplevel, &QWaylandXdgToplevel::appIdChanged, this,
            [this, &t, index] { note(QStringLiteral("toplevel %1 app id \"%2\"").arg(index).arg(t.appId())); });
    connect(toplevel, &QWaylandXdgToplevel::parentToplevelChanged, this, [this, &t, index] {
        t.parent = nullptr;
        int parentIndex = 0;
        for (std::size_t i = 0; i < toplevels_.size(); ++i) {
            if (t.toplevel && toplevels_[i]->toplevel == t.toplevel->parentToplevel()) {
                t.parent = toplevels_[i].get();
                parentIndex = static_cast<int>(i) + 1;
            }
        }
        note(QStringLiteral("toplevel %1 parent %2").arg(index).arg(parentIndex));
    });
    connect(toplevel, &QWaylandXdgToplevel::decorationModeChanged, this, [this, &t, index] {
        note(QStringLiteral("toplevel %1 decorations %2")
                 .arg(index)
                 .arg(t.toplevel->decorationMode() == QWaylandXdgToplevel::ServerSideDecoration
                          ? QStringLiteral("server-side")
                          : QStringLiteral("client-side")));
    });
    // The request is counted and logged but gets no configure in reply, so the window keeps its
    // size and a test can check the count.
    connect(toplevel, &QWaylandXdgToplevel::setMaximized, this, [this, &t, index] {
        ++t.maximiseRequests;
        note(QStringLiteral("toplevel %1 asks to be maximised").arg(index));
    });
    connect(toplevel, &QWaylandXdgToplevel::setMinimized, this, [this, &t, index] {
        ++t.minimiseRequests;
        note(QStringLiteral("toplevel %1 asks to be minimised").arg(index));
    });
    // QPointers are already null when destroyed() is emitted, so the title is lost and the log
    // uses the captured index.
    connect(toplevel, &QObject::destroyed, this, [this, &t, index] {
        t.destroyed = true;
        if (pointerOn_ == &t)
            pointerOn_ = nullptr;
        note(QStringLiteral("toplevel %1 destroyed").arg(index));
        // As a desktop does, the window a dialog belonged to gets the keyboard back.
        if (t.parent)
            activateLater(*t.parent);
    });
}

void TestCompositor::surfaceCommitted(Toplevel& t)
{
    // Moves the view on to the newly committed buffer; without it currentBuffer() would stay at
    // the earlier one.
    t.view->advance();
    const QWaylandBufferRef buffer = t.view->currentBuffer();
    // The buffer's image lies in memory shared with the client, which may draw over it later,
    // hence the deep copy. A commit without a buffer leaves the previous image in place.
    if (buffer.hasBuffer() && buffer.isSharedMemory())
        t.image = buffer.image().copy();
    ++t.commits;
    // The flag lets this happen once per window; otherwise every frame would take the keyboard
    // back from a dialog.
    if (!t.drawn && !t.image.isNull()) {
        t.drawn = true;
        note(QStringLiteral("toplevel \"%1\" first drawn, %2 x %3, window %4 x %5 at (%6, %7)")
                 .arg(t.title())
                 .arg(t.image.width())
                 .arg(t.image.height())
                 .arg(t.windowGeometry().width())
                 .arg(t.windowGeometry().height())
                 .arg(t.windowGeometry().x())
                 .arg(t.windowGeometry().y()));
        // A new window takes the keyboard, as on a desktop.
        activateLater(t);
    }
    // The client draws its next frame only when told the last one was shown.
    t.surface->frameStarted();
    // Sends the callbacks that frameStarted() has just marked, so the two calls must keep this
    // order.
    t.surface->sendFrameCallbacks();
}

void TestCompositor::flush()
{
    // Events wait in each client's buffer until the compositor next runs
    // its own loop; an idle client would never see them.
    compositor_.processWaylandEvents();
}

Toplevel* TestCompositor::waitForToplevel(const std::function<bool(const Toplevel&)>& match, int timeoutMs)
{
    Toplevel* found = nullptr;
    waitUntil(
        [&] {
            for (const auto& t : toplevels_) {
                // These checks come before match, so a matcher may dereference t.toplevel. The
                // search runs in creation order and the oldest match wins.
                if (!t->destroyed && t->toplevel && !t->image.isNull() && match(*t)) {
                    found = t.get();
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return found;
}

bool TestCompositor::waitForCommit(Toplevel& t, int timeoutMs)
{
    // Only commits after this point count: with 4 so far, the wait ends at 5. A commit handled
    // before the call is not seen.
    const int before = t.commits;
    return waitUntil([&] { return t.commits > before; }, timeoutMs);
}

bool TestCompositor::waitForImage(Toplevel& t, const std::function<bool(const QImage&)>& condition, int timeoutMs)
{
    // The present image is tested first, so a condition that already holds returns without
    // waiting.
    return waitUntil([&] { return !t.image.isNull() && condition(t.image); }, timeoutMs);
}

void TestCompositor::activateLater(Toplevel& t)
{
    // Signals of surfaces and toplevels come from inside the compositor's
    // dispatch of a client's requests; activating flushes, and dispatching
    // again from there frees objects the outer dispatch still uses when
    // that client is going away. The activation waits for the event loop.
    QMetaObject::invokeMethod(
        this,
        [this, &t] {
            // Tested again here because the window may have closed between queuing and running.
            if (!t.destroyed && t.toplevel)
                activate(t);
        },
        Qt::QueuedConnection);
}

// Needs a live toplevel. A size of 0 x 0 lets the client keep its own choice, and the empty state
// list takes the activated state from the others.
void TestCompositor::activate(Toplevel& t)
{
    for (const auto& other : toplevels_) {
        if (other.get() != &t && !other->destroyed && other->toplevel && other->toplevel->activated())
            other->toplevel->sendConfigure(QSize(0, 0), QList<QWaylandXdgToplevel::State>{});
    }
    t.toplevel->sendConfigure(QSize(0, 0), QList<QWaylandXdgToplevel::State>{QWaylandXdgToplevel::ActivatedState});
    // The activated state and the keyboard focus are separate in Wayland, so both are given.
    compositor_.defaultSeat()->setKeyboardFocus(t.surface);
    flush();
    note(QStringLiteral("activated \"%1\"").arg(t.title()));
}

void TestCompositor::movePointer(Toplevel& t, QPointF surfacePoint)
{
    pointerOn_ = &t;
    // The point is not clipped to the surface: a drag can be taken to (2000, 200) or (300, -40).
    compositor_.defaultSeat()->sendMouseMoveEvent(t.view.get(), surfacePoint, surfacePoint);
    flush();
}

void TestCompositor::pressButton(Qt::MouseButton button)
{
    // A button event carries no position or target: it goes where movePointer() last put the
    // pointer.
    compositor_.defaultSeat()->sendMousePressEvent(button);
    flush();
}

void TestCompositor::releaseButton(Qt::MouseButton button)
{
    compositor_.defaultSeat()->sendMouseReleaseEvent(button);
    flush();
}

void TestCompositor::pointerLeaves()
{
    pointerOn_ = nullptr;
    compositor_.defaultSeat()->setMouseFocus(nullptr);
    flush();
    note(QStringLiteral("pointer left every surface"));
}

// Returns before the client has reacted, so the effect must be waited for.
void TestCompositor::click(Toplevel& t, QPointF surfacePoint)
{
    movePointer(t, surfacePoint);
    pressButton();
    releaseButton();
    note(QStringLiteral("click at %1 on \"%2\"").arg(pointText(surfacePoint), t.title()));
}

void TestCompositor::tapKey(int qtKey)
{
    // Keys go to the seat's focused surface, so a new dialog must be activated before it is sent
    // one.
    QWaylandSeat* seat = compositor_.defaultSeat();
    seat->sendKeyEvent(qtKey, true);
    seat->sendKeyEvent(qtKey, false);
    flush();
    note(QStringLiteral("key %1").arg(QKeySequence(qtKey).toString()));
}

void TestCompositor::touchDown(Toplevel& t, QPointF surfacePoint, int id)
{
    QWaylandSeat* seat = compositor_.defaultSeat();
    touchPoints_[id] = surfacePoint;
    seat->sendTouchPointPressed(t.surface, id, surfacePoint);
    seat->sendTouchFrameEvent(t.surface->client());
    flush();
    note(QStringLiteral("touch %1 down at %2").arg(id).arg(pointText(surfacePoint)));
}

void TestCompositor::touchMove(Toplevel& t, QPointF surfacePoint, int id)
{
    QWaylandSeat* seat = compositor_.defaultSeat();
    touchPoints_[id] = surfacePoint;
    seat->sendTouchPointMoved(t.surface, id, surfacePoint);
    seat->sendTouchFrameEvent(t.surface->client());
    flush();
    note(QStringLiteral("touch %1 moved to %2").arg(id).arg(pointText(surfacePoint)));
}

void TestCompositor::touchUp(Toplevel& t, int id)
{
    QWaylandSeat* seat = compositor_.defaultSeat();
    const QPointF last = touchPoints_[id];
    touchPoints_.erase(id);
    seat->sendTouchPointReleased(t.surface, id, last);
    seat->sendTouchFrameEvent(t.surface->client());
    flush();
    note(QStringLiteral("touch %1 up at %2").arg(id).arg(pointText(last)));
}

void TestCompositor::touchCancel(Toplevel& t)
{
    touchPoints_.clear();
    compositor_.defaultSeat()->sendTouchCancelEvent(t.surface->client());
    flush();
    note(QStringLiteral("touch cancelled"));
}

void TestCompositor::tap(Toplevel& t, QPointF surfacePoint)
{
    touchDown(t, surfacePoint);
    touchUp(t);
}

void TestCompositor::requestClose(Toplevel& t)
{
    if (!t.toplevel)
        return;
    // This only asks: the client may show a prompt first or stay open, and `destroyed` tells when
    // the window has really gone.
    t.toplevel->sendClose();
    flush();
    note(QStringLiteral("close requested of \"%1\"").arg(t.title()));
}

}  // namespace rukimo::testing
