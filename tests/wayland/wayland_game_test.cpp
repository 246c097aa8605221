// The game as a native Wayland client, played through the protocol only:
// what the test knows of it is what a compositor knows, its windows, their
// titles, app ids and parents, and the pixels of their buffers; what it
// does to it is pointer, key, touch and close events.

#include <algorithm>
#include <array>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <optional>
#include <vector>

#include "core/layout.h"
#include "support/control_rect.h"
#include "game_session.h"
#include "test_compositor.h"

using namespace rukimo;
using namespace rukimo::testing;

namespace {

TestCompositor::Decorations offeredDecorations()
{
    return qEnvironmentVariable("RUKIMO_DECORATIONS") == QLatin1String("client-side")
               ? TestCompositor::Decorations::ClientSide
               : TestCompositor::Decorations::ServerSide;
}

bool isBackground(QRgb p)
{
    return qRed(p) == kBackground.r && qGreen(p) == kBackground.g && qBlue(p) == kBackground.b;
}

bool backgroundAt(const QImage& image, int x, int y)
{
    return image.rect().contains(x, y) && isBackground(image.pixel(x, y));
}

// Where the client area starts in the surface: the board's background
// colour, with its own corners, below the menu bar and inside any frame.
std::optional<QPoint> clientOrigin(const QImage& image)
{
    const int right = kClientWidth - 1;
    const int bottom = kClientHeight - 1;
    for (int y = 0; y + bottom < image.height(); ++y) {
        for (int x = 0; x + right < image.width(); ++x) {
            if (backgroundAt(image, x, y) && !backgroundAt(image, x - 1, y) && !backgroundAt(image, x, y - 1) &&
                backgroundAt(image, x + right, y) && backgroundAt(image, x, y + bottom) &&
                backgroundAt(image, x + right, y + bottom))
                return QPoint(x, y);
        }
    }
    return std::nullopt;
}

QPointF cellCentre(float left, float top)
{
    return {left + kFrameWidth / 2.0, top + kFrameHeight / 2.0};
}

QPointF homeCell(int cell)
{
    return cellCentre(designHomeX(cell), designCellY(cell));
}

QPointF answerSlot(int cell)
{
    return cellCentre(designSlotX(cell), designCellY(cell));
}

QRect frameAt(QPointF centre)
{
    return QRectF(centre - QPointF(kFrameWidth / 2.0, kFrameHeight / 2.0), QSizeF(kFrameWidth, kFrameHeight))
        .toRect();
}

bool sameRows(const QImage& a, int aTop, const QImage& b, int bTop, int rows, int left, int right)
{
    for (int y = 0; y < rows; ++y) {
        for (int x = left; x < right; ++x) {
            if (a.pixel(x, aTop + y) != b.pixel(x, bTop + y))
                return false;
        }
    }
    return true;
}

// How many pixels the help's text has moved up from `before` to `after`,
// found by a band of rows across the lower part of the window; nullopt when
// the band is nowhere (the text changed in another way).
std::optional<int> scrolledBy(const QImage& before, const QImage& after)
{
    if (before.size() != after.size())
        return std::nullopt;
    const int rows = 30;
    const int top = before.height() * 3 / 4;
    const int left = before.width() / 8;
    const int right = before.width() * 7 / 8;
    for (int moved = 0; moved <= top - rows; ++moved) {
        if (sameRows(before, top, after, top - moved, rows, left, right))
            return moved;
    }
    return std::nullopt;
}

}  // namespace

class WaylandGameTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void theGameShowsItsBoardAsItsDesktopEntry();
    void aLevelOneBoardIsPlayedWithThePointerAndKeys();
    void aLevelOneBoardIsPlayedByOneFinger();
    void aLevelOneBoardIsPlayedWithTheBoardsKeys();
    void aSecondFingerOrALongPressMovesNothing_data();
    void aSecondFingerOrALongPressMovesNothing();
    void aDragThatEndsOutsideTheWindowSendsThePanelHome_data();
    void aDragThatEndsOutsideTheWindowSendsThePanelHome();
    void helpOpensWithF1InAWindowOfItsOwnAndEscapeClosesIt();
    void aSwipeScrollsTheHelpAndTheMouseSelectsInIt();
    void aCloseRequestAtLevelOneEndsTheGame();
    void aCloseRequestAtLevelTwoAsksInADialogOfItsOwn_data();
    void aCloseRequestAtLevelTwoAsksInADialogOfItsOwn();
    void qtsOwnFrameOffersNoMaximiseButton();

private:
    // Starts the game and waits for its beginner board.
    bool startToTheBeginnerBoard();
    // Start by a click, the challenge by Return: the drag phase of a level-1 board.
    bool dealAndChallenge();
    // A dialog of the game's, over its window, once it is active.
    Toplevel* waitForDialog(const QString& title);
    // A point of the client area, in the game window's surface.
    QPointF at(QPointF client) const { return client + QPointF(origin_); }
    QImage clientImage(const QRect& client) const { return window_->image.copy(client.translated(origin_)); }
    // Waits until that part of the client area differs from `before`.
    bool waitForChange(const QRect& client, const QImage& before, int timeoutMs = 5000);
    void drag(QPointF fromClient, QPointF toSurface);
    void touchDrag(QPointF fromClient, QPointF toSurface);
    // A key on the board; waits until the board shows it (a frame or a panel moved).
    bool boardKey(int qtKey);
    void saveScreenshot(const QString& name) const;

    QTemporaryDir runtime_;
    std::unique_ptr<TestCompositor> compositor_;
    std::unique_ptr<GameSession> game_;
    Toplevel* window_ = nullptr;
    QPoint origin_;
    const Form form_ = makeForm();
};

void WaylandGameTest::initTestCase()
{
    QVERIFY(runtime_.isValid());
    QVERIFY(QFile::setPermissions(runtime_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
    if (qEnvironmentVariableIsSet("RUKIMO_CORE_DIR"))
        allowCoreFiles();
    compositor_ = std::make_unique<TestCompositor>(offeredDecorations(), QStringLiteral("rukimo-test-0"));
}

void WaylandGameTest::init()
{
    game_ = std::make_unique<GameSession>(compositor_->socketPath());
    window_ = nullptr;
}

void WaylandGameTest::cleanup()
{
    if (QTest::currentTestFailed())
        qWarning("the game printed: %s", qPrintable(game_->errors()));
    game_.reset();
    // The windows of the game just ended go before the next game's come.
    QVERIFY(QTest::qWaitFor([this] {
        return std::all_of(compositor_->toplevels().begin(), compositor_->toplevels().end(),
                           [](const auto& t) { return t->destroyed; });
    }));
}

bool WaylandGameTest::startToTheBeginnerBoard()
{
    if (!game_->start())
        return false;
    window_ = compositor_->waitForToplevel([](const Toplevel& t) {
        return t.title() == QStringLiteral("ルキモ") && !t.parent;
    });
    if (!window_)
        return false;
    // The title sequence ends in the beginner board, the three buttons
    // shown in their face colours.
    const bool shown = compositor_->waitForImage(*window_, [&](const QImage& image) {
        const std::optional<QPoint> origin = clientOrigin(image);
        if (!origin)
            return false;
        origin_ = *origin;
        const Controls& c = form_.controls;
        const std::array<const Control*, 3> buttons{&c.cmndStart, &c.cmndCharenge, &c.cmndKaito};
        return std::all_of(buttons.begin(), buttons.end(), [&](const Control* b) {
            const QPoint face = at(QPointF(b->left + 4, b->top + 4)).toPoint();
            return image.pixelColor(face) == QColor(b->background->r, b->background->g, b->background->b);
        });
    });
    if (shown)
        compositor_
            ->note(QStringLiteral("beginner board drawn, client area at (%1, %2)").arg(origin_.x()).arg(origin_.y()));
    return shown;
}

bool WaylandGameTest::waitForChange(const QRect& client, const QImage& before, int timeoutMs)
{
    return compositor_->waitForImage(
        *window_, [&](const QImage&) { return clientImage(client) != before; }, timeoutMs);
}

void WaylandGameTest::drag(QPointF fromClient, QPointF toSurface)
{
    const QPointF from = at(fromClient);
    compositor_->movePointer(*window_, from);
    compositor_->pressButton();
    for (int step = 1; step <= 8; ++step)
        compositor_->movePointer(*window_, from + (toSurface - from) * step / 8.0);
    compositor_->releaseButton();
    compositor_->note(QStringLiteral("drag from (%1, %2) to (%3, %4)")
                          .arg(from.x())
                          .arg(from.y())
                          .arg(toSurface.x())
                          .arg(toSurface.y()));
}

void WaylandGameTest::touchDrag(QPointF fromClient, QPointF toSurface)
{
    const QPointF from = at(fromClient);
    compositor_->touchDown(*window_, from);
    for (int step = 1; step <= 8; ++step)
        compositor_->touchMove(*window_, from + (toSurface - from) * step / 8.0);
    compositor_->touchUp(*window_);
}

bool WaylandGameTest::boardKey(int qtKey)
{
    const QRect board(0, 0, kClientWidth, kClientHeight);
    const QImage before = clientImage(board);
    compositor_->tapKey(qtKey);
    return waitForChange(board, before);
}

void WaylandGameTest::saveScreenshot(const QString& name) const
{
    const QString folder = qEnvironmentVariable("RUKIMO_WAYLAND_SCREENSHOTS");
    if (!folder.isEmpty())
        window_->image.save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

void WaylandGameTest::theGameShowsItsBoardAsItsDesktopEntry()
{
    QVERIFY(startToTheBeginnerBoard());
    QCOMPARE(window_->appId(), QStringLiteral("jp.rukimo.Rukimo"));
    const bool serverSide = compositor_->decorations() == TestCompositor::Decorations::ServerSide;
    QCOMPARE(window_->toplevel->decorationMode(),
             serverSide ? QWaylandXdgToplevel::ServerSideDecoration : QWaylandXdgToplevel::ClientSideDecoration);
    // The whole client area, and nothing of the board beyond it.
    const QImage& image = window_->image;
    QVERIFY(!backgroundAt(image, origin_.x() + kClientWidth, origin_.y()));
    QVERIFY(!backgroundAt(image, origin_.x(), origin_.y() + kClientHeight));
    // Server-side: the surface is the window itself, the menu bar at its top.
    if (serverSide) {
        QCOMPARE(origin_.x(), 0);
        QCOMPARE(image.width(), kClientWidth);
    } else {
        QVERIFY(origin_.x() > 0);
    }
    saveScreenshot(serverSide ? QStringLiteral("beginner-board-server-side")
                              : QStringLiteral("beginner-board-client-side"));
    QVERIFY(QTest::qWaitFor([this] { return game_->errors().isEmpty(); }));
}

bool WaylandGameTest::dealAndChallenge()
{
    const QRect homeGrid = frameAt(homeCell(0)).united(frameAt(homeCell(2)));
    const QRect answerGrid = frameAt(answerSlot(0)).united(frameAt(answerSlot(2))).adjusted(0, 0, 0, 40);
    const QImage title = clientImage(homeGrid);
    compositor_->click(*window_, at(centreOf(form_.controls.cmndStart)));
    if (!waitForChange(homeGrid, title))
        return false;
    compositor_->note(QStringLiteral("a board is dealt"));
    // The memorise time is 5 s: the names move under the slots at once
    // only because Return pressed チャレンジ.
    const QImage dealt = clientImage(answerGrid);
    compositor_->tapKey(Qt::Key_Return);
    if (!waitForChange(answerGrid, dealt, 2500))
        return false;
    compositor_->note(QStringLiteral("the names lie under the slots"));
    // The first frame of the shuffle may not be its last.
    QTest::qWait(300);
    return true;
}

Toplevel* WaylandGameTest::waitForDialog(const QString& title)
{
    // Active once the game has taken the activated state: keys reach it from then on.
    return compositor_->waitForToplevel([&](const Toplevel& t) {
        return t.title() == title && t.parent == window_ && t.toplevel->activated();
    });
}

void WaylandGameTest::aLevelOneBoardIsPlayedWithThePointerAndKeys()
{
    QVERIFY(startToTheBeginnerBoard());
    QVERIFY(dealAndChallenge());
    for (int cell = 0; cell < 3; ++cell) {
        const QRect slot = frameAt(answerSlot(cell));
        const QImage empty = clientImage(slot);
        drag(homeCell(cell), at(answerSlot(cell)));
        QVERIFY2(waitForChange(slot, empty), qPrintable(QStringLiteral("slot %1 stays empty").arg(cell)));
    }
    const QRect score = rectOf(form_.controls.lblScore).adjusted(-60, 0, 0, 0);
    const QImage unscored = clientImage(score);
    compositor_->click(*window_, at(centreOf(form_.controls.cmndKaito)));
    QVERIFY(waitForChange(score, unscored));
    compositor_->note(QStringLiteral("the score is drawn"));
    saveScreenshot(compositor_->decorations() == TestCompositor::Decorations::ServerSide
                       ? QStringLiteral("answered-server-side")
                       : QStringLiteral("answered-client-side"));
}

void WaylandGameTest::aLevelOneBoardIsPlayedByOneFinger()
{
    QVERIFY(startToTheBeginnerBoard());
    const QRect homeGrid = frameAt(homeCell(0)).united(frameAt(homeCell(2)));
    const QRect answerGrid = frameAt(answerSlot(0)).united(frameAt(answerSlot(2))).adjusted(0, 0, 0, 40);
    const QImage title = clientImage(homeGrid);
    compositor_->tap(*window_, at(centreOf(form_.controls.cmndStart)));
    QVERIFY(waitForChange(homeGrid, title));
    compositor_->note(QStringLiteral("a board is dealt"));
    // Within the 5 s of memorising: the names move because チャレンジ was tapped.
    const QImage dealt = clientImage(answerGrid);
    compositor_->tap(*window_, at(centreOf(form_.controls.cmndCharenge)));
    QVERIFY(waitForChange(answerGrid, dealt, 2500));
    compositor_->note(QStringLiteral("the names lie under the slots"));
    for (int cell = 0; cell < 3; ++cell) {
        const QRect slot = frameAt(answerSlot(cell));
        const QImage empty = clientImage(slot);
        touchDrag(homeCell(cell), at(answerSlot(cell)));
        QVERIFY2(waitForChange(slot, empty), qPrintable(QStringLiteral("slot %1 stays empty").arg(cell)));
        compositor_->note(QStringLiteral("a panel lies on slot %1").arg(cell));
    }
    const QRect score = rectOf(form_.controls.lblScore).adjusted(-60, 0, 0, 0);
    const QImage unscored = clientImage(score);
    compositor_->tap(*window_, at(centreOf(form_.controls.cmndKaito)));
    QVERIFY(waitForChange(score, unscored));
    compositor_->note(QStringLiteral("the score is drawn"));
    QVERIFY2(!game_->errors().contains(QLatin1String("grabbing")), qPrintable(game_->errors()));
}

// The board's keys over the protocol: the focus starts on the first panel
// at home, the arrows go along the row across both grids, Space takes and
// drops, Escape sends a held panel home, End goes to the first empty slot.
void WaylandGameTest::aLevelOneBoardIsPlayedWithTheBoardsKeys()
{
    QVERIFY(startToTheBeginnerBoard());
    QVERIFY(dealAndChallenge());
    const QRect grids = frameAt(homeCell(0)).united(frameAt(answerSlot(2))).adjusted(-4, -4, 4, 4);
    // The first key shows the focus frame, the next takes the panel.
    QVERIFY(boardKey(Qt::Key_Right));
    QVERIFY(boardKey(Qt::Key_Left));
    const QImage focused = clientImage(grids);
    QVERIFY(boardKey(Qt::Key_Space));
    QVERIFY(boardKey(Qt::Key_Escape));
    QVERIFY(compositor_->waitForImage(*window_, [&](const QImage&) { return clientImage(grids) == focused; }));
    compositor_->note(QStringLiteral("Escape sent the panel home"));

    // The first panel goes three places right, across the home row onto the
    // first slot; after each drop the focus moves on to a panel at home, and
    // End finds it the next empty slot.
    for (int cell = 0; cell < 3; ++cell) {
        QVERIFY(boardKey(Qt::Key_Space));
        if (cell == 0) {
            for (int i = 0; i < 3; ++i)
                QVERIFY(boardKey(Qt::Key_Right));
        } else {
            QVERIFY(boardKey(Qt::Key_End));
        }
        const QRect slot = frameAt(answerSlot(cell));
        const QImage before = clientImage(slot);
        compositor_->tapKey(Qt::Key_Space);
        QVERIFY2(waitForChange(slot, before), qPrintable(QStringLiteral("slot %1 stays as it was").arg(cell)));
        compositor_->note(QStringLiteral("a panel lies on slot %1").arg(cell));
    }
    // Every panel placed: 解答 has the focus, and Return answers.
    const QRect score = rectOf(form_.controls.lblScore).adjusted(-60, 0, 0, 0);
    const QImage unscored = clientImage(score);
    compositor_->tapKey(Qt::Key_Return);
    QVERIFY(waitForChange(score, unscored));
    compositor_->note(QStringLiteral("the score is drawn"));
}

void WaylandGameTest::aSecondFingerOrALongPressMovesNothing_data()
{
    QTest::addColumn<bool>("secondFinger");  // else a long press
    QTest::newRow("a second finger during a drag") << true;
    QTest::newRow("a long press on a panel") << false;
}

void WaylandGameTest::aSecondFingerOrALongPressMovesNothing()
{
    QFETCH(bool, secondFinger);
    QVERIFY(startToTheBeginnerBoard());
    QVERIFY(dealAndChallenge());
    // The frames themselves: the keys' focus frame around them goes with the first touch.
    const auto frames = [this] {
        std::vector<QImage> images;
        for (int cell = 0; cell < 3; ++cell) {
            images.push_back(clientImage(frameAt(homeCell(cell))));
            images.push_back(clientImage(frameAt(answerSlot(cell))));
        }
        return images;
    };
    const QRect slot0 = frameAt(answerSlot(0));
    const std::vector<QImage> dealt = frames();
    const std::size_t windows = compositor_->toplevels().size();
    if (secondFinger) {
        compositor_->touchDown(*window_, at(homeCell(0)));
        compositor_->touchMove(*window_, at(homeCell(0)) + QPointF(20, 0));
        compositor_->touchDown(*window_, at(homeCell(1)), 1);
        for (int step = 1; step <= 8; ++step)
            compositor_->touchMove(*window_, at(homeCell(1) + (answerSlot(1) - homeCell(1)) * step / 8.0), 1);
        compositor_->touchUp(*window_, 1);
        compositor_->touchMove(*window_, at(homeCell(0)));
        compositor_->touchUp(*window_);
    } else {
        compositor_->touchDown(*window_, at(homeCell(0)));
        QTest::qWait(1500);
        compositor_->touchUp(*window_);
    }
    QTest::qWait(300);
    QVERIFY(compositor_->waitForImage(*window_, [&](const QImage&) { return frames() == dealt; }));
    QCOMPARE(compositor_->toplevels().size(), windows);
    // The board takes the next drag as ever.
    const QImage empty = clientImage(slot0);
    touchDrag(homeCell(0), at(answerSlot(0)));
    QVERIFY(waitForChange(slot0, empty));
}

void WaylandGameTest::aDragThatEndsOutsideTheWindowSendsThePanelHome_data()
{
    QTest::addColumn<bool>("byTouch");
    QTest::addColumn<QPointF>("releasedAt");  // in the surface; empty: the pointer taken away, the touch cancelled
    QTest::newRow("right of the window") << false << QPointF(2000, 200);
    QTest::newRow("above the window") << false << QPointF(300, -40);
    QTest::newRow("the pointer taken away") << false << QPointF();
    QTest::newRow("a finger lifted right of the window") << true << QPointF(2000, 200);
    QTest::newRow("a touch cancelled over an empty slot") << true << QPointF();
}

void WaylandGameTest::aDragThatEndsOutsideTheWindowSendsThePanelHome()
{
    QFETCH(bool, byTouch);
    QFETCH(QPointF, releasedAt);
    QVERIFY(startToTheBeginnerBoard());
    QVERIFY(dealAndChallenge());
    const QRect home = frameAt(homeCell(0));
    const QRect slot = frameAt(answerSlot(0));
    const QImage atHome = clientImage(home);
    const QImage empty = clientImage(slot);

    const QPointF from = at(homeCell(0));
    if (byTouch) {
        compositor_->touchDown(*window_, from);
        compositor_->touchMove(*window_, at(answerSlot(0)));
    } else {
        compositor_->movePointer(*window_, from);
        compositor_->pressButton();
        compositor_->movePointer(*window_, at(answerSlot(0)));
    }
    QVERIFY(compositor_->waitForCommit(*window_));  // the outline follows the pointer
    compositor_->note(QStringLiteral("panel picked up at (%1, %2)").arg(from.x()).arg(from.y()));
    if (byTouch && releasedAt.isNull()) {
        compositor_->touchCancel(*window_);
    } else if (byTouch) {
        compositor_->touchMove(*window_, releasedAt);
        compositor_->touchUp(*window_);
    } else if (releasedAt.isNull()) {
        compositor_->pointerLeaves();
        compositor_->releaseButton();
        QTest::qWait(300);
        compositor_->movePointer(*window_, at(answerSlot(0)));
    } else {
        compositor_->movePointer(*window_, releasedAt);
        compositor_->releaseButton();
        compositor_->note(QStringLiteral("released at (%1, %2)").arg(releasedAt.x()).arg(releasedAt.y()));
    }
    QTest::qWait(300);
    QVERIFY(compositor_->waitForImage(*window_, [&](const QImage&) {
        return clientImage(home) == atHome && clientImage(slot) == empty;
    }));
    // The drag is over: the next one places the panel.
    drag(homeCell(0), at(answerSlot(0)));
    QVERIFY(waitForChange(slot, empty));
}

void WaylandGameTest::helpOpensWithF1InAWindowOfItsOwnAndEscapeClosesIt()
{
    QVERIFY(startToTheBeginnerBoard());
    compositor_->tapKey(Qt::Key_F1);
    Toplevel* help = waitForDialog(QStringLiteral("ルキモ ヘルプ"));
    QVERIFY(help);
    QCOMPARE(help->appId(), window_->appId());
    compositor_->tapKey(Qt::Key_Escape);
    QVERIFY(QTest::qWaitFor([help] { return help->destroyed; }));
    // The game goes on: Start still deals.
    QVERIFY(dealAndChallenge());
}

void WaylandGameTest::aSwipeScrollsTheHelpAndTheMouseSelectsInIt()
{
    QVERIFY(startToTheBeginnerBoard());
    compositor_->tapKey(Qt::Key_F1);
    Toplevel* help = waitForDialog(QStringLiteral("ルキモ ヘルプ"));
    QVERIFY(help);
    QTest::qWait(300);
    const QImage top = help->image;
    const QPointF middle(top.width() / 2.0, top.height() * 0.7);

    // A quick swipe up: the text follows the finger, and goes on moving for
    // a while after it is lifted.
    compositor_->touchDown(*help, middle);
    for (int step = 1; step <= 10; ++step) {
        compositor_->touchMove(*help, middle - QPointF(0, 25.0 * step));
        QTest::qWait(10);
    }
    compositor_->touchUp(*help);
    QVERIFY(compositor_->waitForImage(*help, [&](const QImage& image) { return image != top; }));
    const QImage lifted = help->image;
    const std::optional<int> atLift = scrolledBy(top, lifted);
    QTest::qWait(150);
    const std::optional<int> gliding = scrolledBy(lifted, help->image);
    compositor_->note(QStringLiteral("the help moved up %1 px by the lift, then %2 px more in 0.15 s")
                          .arg(atLift.value_or(-1))
                          .arg(gliding.value_or(-1)));
    QVERIFY2(atLift && *atLift > 0, "the swipe did not scroll the help");
    QVERIFY2(gliding && *gliding > 0, "the help stopped with the finger");
    // Until it comes to rest.
    QVERIFY(compositor_->waitForImage(*help, [&, last = QImage()](const QImage& image) mutable {
        const bool still = image == last;
        last = image;
        QTest::qWait(300);
        return still;
    }));

    // The mouse still selects: the text changes where it is, without moving.
    const QImage scrolled = help->image;
    const QPointF from(scrolled.width() * 0.2, scrolled.height() * 0.75);
    compositor_->movePointer(*help, from);
    compositor_->pressButton();
    for (int step = 1; step <= 8; ++step)
        compositor_->movePointer(*help, from + QPointF(scrolled.width() * 0.07, 5) * step);
    compositor_->releaseButton();
    QVERIFY(compositor_->waitForImage(*help, [&](const QImage& image) { return image != scrolled; }));
    QTest::qWait(300);
    QCOMPARE(scrolledBy(scrolled, help->image).value_or(-1), -1);  // the band itself is now highlighted
    const int above = static_cast<int>(scrolled.height() * 0.2);
    QVERIFY(sameRows(scrolled, above, help->image, above, 20, 0, scrolled.width()));
}

void WaylandGameTest::aCloseRequestAtLevelOneEndsTheGame()
{
    QVERIFY(startToTheBeginnerBoard());
    compositor_->requestClose(*window_);
    QVERIFY(game_->waitForExit());
    QCOMPARE(game_->exitStatus(), QProcess::NormalExit);
    QCOMPARE(game_->exitCode(), 0);
    QVERIFY(!QFile::exists(game_->record()));
}

void WaylandGameTest::aCloseRequestAtLevelTwoAsksInADialogOfItsOwn_data()
{
    QTest::addColumn<int>("key");  // answers the save prompt; 0: the compositor closes the prompt
    QTest::addColumn<bool>("ends");
    QTest::addColumn<QByteArray>("stored");
    QTest::newRow("はい by Return") << int(Qt::Key_Return) << true << QByteArray("\x02\x00", 2);
    QTest::newRow("いいえ by its key") << int(Qt::Key_N) << true << QByteArray("\x00\x00", 2);
    QTest::newRow("キャンセル by Escape") << int(Qt::Key_Escape) << false << QByteArray("\x00\x00", 2);
    QTest::newRow("the prompt closed") << 0 << false << QByteArray("\x00\x00", 2);
}

void WaylandGameTest::aCloseRequestAtLevelTwoAsksInADialogOfItsOwn()
{
    QFETCH(int, key);
    QFETCH(bool, ends);
    QFETCH(QByteArray, stored);
    QVERIFY(writeBytes(game_->record(), QByteArray("\x02\x00", 2)));
    QVERIFY(game_->start());
    window_ = compositor_->waitForToplevel([](const Toplevel& t) {
        return t.title() == QStringLiteral("ルキモ") && !t.parent;
    });
    QVERIFY(window_);
    // The resume question, answered はい: a level-2 board.
    Toplevel* resume = waitForDialog(QStringLiteral("ルキモ"));
    QVERIFY(resume);
    compositor_->tapKey(Qt::Key_Return);
    QVERIFY(QTest::qWaitFor([resume] { return resume->destroyed; }));
    // From here the file tells whether the save prompt wrote it.
    QVERIFY(writeBytes(game_->record(), QByteArray("\x00\x00", 2)));

    compositor_->requestClose(*window_);
    Toplevel* prompt = waitForDialog(QStringLiteral("ルキモ"));
    QVERIFY(prompt);
    QVERIFY(prompt != resume);
    if (key)
        compositor_->tapKey(key);
    else
        compositor_->requestClose(*prompt);
    if (ends) {
        QVERIFY(game_->waitForExit());
        QCOMPARE(game_->exitCode(), 0);
    } else {
        QVERIFY(QTest::qWaitFor([prompt] { return prompt->destroyed; }));
        QVERIFY(!game_->waitForExit(1000));
        // The game goes on: a later close asks again.
        compositor_->requestClose(*window_);
        QVERIFY(waitForDialog(QStringLiteral("ルキモ")));
    }
    QCOMPARE(readBytes(game_->record()), stored);
}

void WaylandGameTest::qtsOwnFrameOffersNoMaximiseButton()
{
    if (compositor_->decorations() == TestCompositor::Decorations::ServerSide)
        QSKIP("the compositor draws the frame");
    QVERIFY(startToTheBeginnerBoard());
    // Every point of the title bar between the title and the close button:
    // one of them is the minimise button, none may be a maximise button.
    const int titleBarMiddle = origin_.y() / 3;
    for (int x = window_->image.width() - 30; x > window_->image.width() - 120; x -= 3)
        compositor_->click(*window_, QPointF(x, titleBarMiddle));
    QVERIFY(QTest::qWaitFor([this] { return window_->minimiseRequests > 0; }));
    QEXPECT_FAIL("", "Qt 6.4's own frame (bradient) draws a maximise button whatever the window's flags", Continue);
    QCOMPARE(window_->maximiseRequests, 0);
    // The close button closes as the compositor's request does.
    compositor_->click(*window_, QPointF(window_->image.width() - 17, titleBarMiddle));
    QVERIFY(game_->waitForExit());
    QCOMPARE(game_->exitCode(), 0);
}

QTEST_MAIN(WaylandGameTest)
#include "wayland_game_test.moc"
