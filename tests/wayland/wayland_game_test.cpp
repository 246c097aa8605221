// The game as a native Wayland client, played through the protocol only:
// what the test knows of it is what a compositor knows, its windows, their
// titles, app ids and parents, and the pixels of their buffers; what it
// does to it is pointer, key and close events.

#include <algorithm>
#include <array>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <optional>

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

}  // namespace

class WaylandGameTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void theGameShowsItsBoardAsItsDesktopEntry();
    void aLevelOneBoardIsPlayedWithThePointerAndKeys();
    void aDragThatEndsOutsideTheWindowSendsThePanelHome_data();
    void aDragThatEndsOutsideTheWindowSendsThePanelHome();
    void helpOpensWithF1InAWindowOfItsOwnAndEscapeClosesIt();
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

void WaylandGameTest::aDragThatEndsOutsideTheWindowSendsThePanelHome_data()
{
    QTest::addColumn<QPointF>("releasedAt");  // in the surface; empty: the pointer is taken away
    QTest::newRow("right of the window") << QPointF(2000, 200);
    QTest::newRow("above the window") << QPointF(300, -40);
    QTest::newRow("the pointer taken away") << QPointF();
}

void WaylandGameTest::aDragThatEndsOutsideTheWindowSendsThePanelHome()
{
    QFETCH(QPointF, releasedAt);
    QVERIFY(startToTheBeginnerBoard());
    QVERIFY(dealAndChallenge());
    const QRect home = frameAt(homeCell(0));
    const QRect slot = frameAt(answerSlot(0));
    const QImage atHome = clientImage(home);
    const QImage empty = clientImage(slot);

    const QPointF from = at(homeCell(0));
    compositor_->movePointer(*window_, from);
    compositor_->pressButton();
    compositor_->movePointer(*window_, at(answerSlot(0)));
    QVERIFY(compositor_->waitForCommit(*window_));  // the outline follows the pointer
    compositor_->note(QStringLiteral("panel picked up at (%1, %2)").arg(from.x()).arg(from.y()));
    if (releasedAt.isNull()) {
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
