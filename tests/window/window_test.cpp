#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "core/layout.h"
#include "core/messages.h"
#include "support/box_answerer.h"
#include "support/control_rect.h"
#include "support/fake_platform.h"
#include "support/temp_program_dir.h"
#include "support/window_fixture.h"
#include "window/application_setup.h"
#include "window/board_view.h"
#include "window/fonts.h"
#include "window/game_window.h"

using namespace rukimo;
using namespace rukimo::testing;

namespace {

// Counts pixels whose red, green and blue each lie less than 40 from the wanted colour, so
// smoothed text edges may differ a little. For yellow (255, 255, 0), a red of 216 still counts and
// 215 does not.
int pixelsNear(const QImage& image, const QRect& r, const QColor& colour)
{
    int count = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor p = image.pixelColor(x, y);
            count += std::abs(p.red() - colour.red()) < 40 && std::abs(p.green() - colour.green()) < 40 &&
                     std::abs(p.blue() - colour.blue()) < 40;
        }
    return count;
}

// Notes every region the board paints.
class PaintWatch final : public QObject {
public:
    explicit PaintWatch(QWidget* board) : board_(board) { board_->installEventFilter(this); }
    QRegion painted;

    // Lets every repaint asked for so far happen: a corner pixel that only
    // this asks for is painted with them or after them.
    [[nodiscard]] bool settle()
    {
        board_->update(kMarker);
        return QTest::qWaitFor([this] { return painted.contains(kMarker.topLeft()); });
    }
    // What was painted since the last settle, the marker left out.
    QRegion paintedBesideMarker() const { return painted - QRegion(kMarker); }

    static constexpr QRect kMarker{630, 455, 1, 1};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == board_ && event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* board_;
};

enum class Repaint { Nothing, Part, Whole };

}  // namespace

Q_DECLARE_METATYPE(Repaint)

class WindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void theClientAreaIs631By456BelowAOneItemMenuBar();
    void theTimerTicksEverySecondFromTheStart();
    void memorisingEndsByTheClockOnlyWithATimeLimit_data();
    void memorisingEndsByTheClockOnlyWithATimeLimit();
    void theBeginnerBoardShowsItsColours_data();
    void theBeginnerBoardShowsItsColours();
    void pictureFramesHaveABorderAndAStretchedPicture();
    void titleLinesAppearAtTheirPlacesAndGoAtTheTitleEnd();
    void buttonsTakeFocusInOrderAndEnterPressesThem();
    void resizingMovesNothing();
    void aStoredLevelIsOfferedInAJapaneseBox();
    void theResumeOfferTakesYesOrElseNo_data();
    void theResumeOfferTakesYesOrElseNo();
    void controlsAskForTheGameFontAndGetAJapaneseFace();
    void labelsWrapWithinTheirWidthAndAreCutAtTheirHeight();
    void aTickRepaintsOnlyWhatItChanged_data();
    void aTickRepaintsOnlyWhatItChanged();
    void theScreenShowsTheModelAfterEveryInput();
};

// Qt Test runs this slot once before the tests, so the application is prepared before the first
// window exists.
void WindowTest::initTestCase()
{
    prepareApplication(*qApp);
}

void WindowTest::theClientAreaIs631By456BelowAOneItemMenuBar()
{
    WindowFixture f;
    QVERIFY(f.open());
    QCOMPARE(f.window().board()->size(), QSize(631, 456));
    const QList<QAction*> items = f.window().menuBar()->actions();
    QCOMPARE(items.size(), 1);
    QCOMPARE(items.front()->text(), QStringLiteral("ヘルプ"));
    // The item has no submenu, so it acts by itself when chosen.
    QVERIFY(items.front()->menu() == nullptr);
    QVERIFY(!f.window().menuBar()->isNativeMenuBar());
    QCOMPARE(f.window().windowTitle(), QStringLiteral("ルキモ"));
    QVERIFY(!(f.window().windowFlags() & Qt::WindowMaximizeButtonHint));
}

void WindowTest::theTimerTicksEverySecondFromTheStart()
{
    WindowFixture f;
    QVERIFY(f.open());
    QCOMPARE(f.window().timer().interval(), 1000);
    QVERIFY(f.window().timer().isActive());
    QVERIFY(!f.window().timer().isSingleShot());
    // With no stored level in the fixture's directory, the title end stops the timer. It runs on
    // when a level is resumed, as theResumeOfferTakesYesOrElseNo checks.
    f.player().tick(kTitleEndTick);
    QVERIFY(!f.window().timer().isActive());
}

void WindowTest::memorisingEndsByTheClockOnlyWithATimeLimit_data()
{
    QTest::addColumn<bool>("timeLimit");
    QTest::newRow("the levels' times") << true;
    QTest::newRow("--no-time-limit") << false;
}

void WindowTest::memorisingEndsByTheClockOnlyWithATimeLimit()
{
    QFETCH(bool, timeLimit);
    WindowFixture f(7, {}, PlaySettings{.memoriseTimeLimit = timeLimit});
    QVERIFY(f.openPastTitle());
    f.player().press(Role::CmndStart);
    QVERIFY(f.controls().lblMsg.shown);
    QCOMPARE(f.controls().lblMsg.caption, std::string(MsgMemorize));
    // No timer, no tick: nothing counts down, and the game never wakes.
    QCOMPARE(f.window().timer().isActive(), timeLimit);

    f.player().tick(5);  // the beginner's time
    QCOMPARE(f.state().dragEnabled, timeLimit);
    if (timeLimit)
        return;
    QCOMPARE(f.controls().lblMsg.caption, std::string(MsgMemorize));
    QVERIFY(f.window().button(Role::CmndCharenge)->isEnabled());
    QCOMPARE(QApplication::focusWidget(), f.window().button(Role::CmndCharenge));
    f.player().press(Role::CmndCharenge);
    QVERIFY(f.state().dragEnabled);
    QCOMPARE(f.controls().lblMsg.caption, std::string(MsgPlacePanels));
}

// Qt Test calls this first and then runs the test once for each row, with a new window each time.
void WindowTest::theBeginnerBoardShowsItsColours_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("background") << QPoint(300, 420) << QColor(192, 192, 255);
    QTest::newRow("slot label 0") << QPoint(356, 156) << QColor(128, 255, 128);
    QTest::newRow("slot label 2") << QPoint(612, 158) << QColor(128, 255, 128);
    QTest::newRow("panel label 1") << QPoint(108, 156) << QColor(255, 255, 128);
    QTest::newRow("level label") << QPoint(277, 83) << QColor(255, 128, 255);
    // Start stands at 280, 136, so this point is three pixels in from its corner, on the face and
    // away from the caption.
    QTest::newRow("Start's face") << QPoint(283, 139) << QColor(255, 0, 0);
    QTest::newRow("Challenge's face") << QPoint(283, 187) << QColor(255, 0, 0);
    QTest::newRow("Answer's face") << QPoint(283, 235) << QColor(128, 128, 255);
    // The same colour as the background row: an empty slot shows the board through its frame.
    QTest::newRow("an empty slot's inside") << QPoint(380, 100) << QColor(192, 192, 255);
}

void WindowTest::theBeginnerBoardShowsItsColours()
{
    QFETCH(QPoint, point);
    QFETCH(QColor, colour);
    WindowFixture f;
    QVERIFY(f.open());
    f.player().tick(kTitleEndTick);
    QCOMPARE(f.grab().pixelColor(point), colour);
}

void WindowTest::pictureFramesHaveABorderAndAStretchedPicture()
{
    WindowFixture f;
    QVERIFY(f.open());
    f.player().tick(kTitleEndTick);
    const QImage image = f.grab();
    const Control& panel = f.controls().img1[2];
    const QRect frame = rectOf(panel);
    // These four points are the outermost pixels of the frame, so black here means a border on
    // every side. The border is left out of the coverage measured below, which would otherwise be
    // raised by it.
    for (const QPoint corner : {frame.topLeft(), frame.topRight(), frame.bottomLeft(), frame.bottomRight()})
        QCOMPARE(image.pixelColor(corner), QColor(Qt::black));
    // The sandwich canvas is stretched to the whole frame: it covers most of it.
    QVERIFY(coveredShare(image, frame.adjusted(1, 1, -1, -1)) > 0.5);
    const Control& slot = f.controls().img2[0];
    QCOMPARE(image.pixelColor(static_cast<int>(slot.left), static_cast<int>(slot.top)), QColor(Qt::black));
}

void WindowTest::titleLinesAppearAtTheirPlacesAndGoAtTheTitleEnd()
{
    struct Line {
        QRect area;
        QColor colour;
    };
    // The areas are 50 pixels high and stacked from y = 75 without overlapping, so a line drawn in
    // the wrong place cannot satisfy another's check.
    const QList<Line> lines{{{150, 75, 300, 50}, QColor(255, 255, 0)},
                            {{150, 125, 300, 50}, QColor(0, 255, 0)},
                            {{150, 175, 200, 50}, QColor(0, 255, 255)},
                            {{150, 225, 300, 50}, QColor(0, 0, 255)}};
    WindowFixture f;
    QVERIFY(f.open());
    for (int tick = 1; tick <= 4; ++tick) {
        f.player().tick(1);
        const QImage image = f.grab();
        for (int line = 0; line < 4; ++line) {
            const int found = pixelsNear(image, lines[line].area, lines[line].colour);
            if (line < tick)
                QVERIFY2(found > 100, qPrintable(QStringLiteral("tick %1 line %2").arg(tick).arg(line)));
            else
                QCOMPARE(found, 0);
        }
        // Nothing is drawn above the first line's top-left corner.
        QCOMPARE(pixelsNear(image, QRect(150, 60, 300, 14), lines[0].colour), 0);
    }
    // The area holds 170 * 33 = 5610 pixels, so at least 2806 must differ from the background.
    QVERIFY(coveredShare(f.grab(), QRect(344, 352, 170, 33)) > 0.5);
    // Four ticks have passed, so these three make seven, the same number after which the resume
    // tests meet their box.
    f.player().tick(3);
    const QImage after = f.grab();
    for (const Line& line : lines)
        QCOMPARE(pixelsNear(after, line.area, line.colour), 0);
}

void WindowTest::buttonsTakeFocusInOrderAndEnterPressesThem()
{
    WindowFixture f;
    QVERIFY(f.open());
    f.player().tick(kTitleEndTick);
    QPushButton* start = f.window().button(Role::CmndStart);
    QPushButton* kaito = f.window().button(Role::CmndKaito);
    QPushButton* charenge = f.window().button(Role::CmndCharenge);
    // The focus order is Start, Answer, Challenge, which differs from the order in which a round
    // uses them.
    QCOMPARE(start->nextInFocusChain(), kaito);
    QCOMPARE(kaito->nextInFocusChain(), charenge);

    start->setFocus();
    QTest::keyClick(start, Qt::Key_Return);
    // The game's record and the Qt button are checked separately, because a press changes the
    // record and the widget has to follow it.
    QVERIFY(f.controls().cmndCharenge.enabled);
    QVERIFY(charenge->isEnabled());
    QVERIFY(!start->isEnabled());
    charenge->setFocus();
    // Start was pressed with Return and Challenge is pressed with Space, so both keys are covered.
    QTest::keyClick(charenge, Qt::Key_Space);
    QVERIFY(f.window().game().form.state.dragEnabled);
    QVERIFY(!charenge->isEnabled());
}

void WindowTest::resizingMovesNothing()
{
    WindowFixture f;
    QVERIFY(f.openPastTitle());
    const QImage before = f.grab();
    const QRect start = f.window().button(Role::CmndStart)->geometry();
    for (const QSize size : {QSize(300, 200), QSize(900, 700)}) {
        f.window().resize(size);
        QVERIFY(QTest::qWaitFor([&f, size] { return f.window().size() == size; }));
        QCOMPARE(f.window().size(), size);
        // The board is drawn where it was: the part both sizes show is the same.
        const QImage after = f.grab();
        const QRect kept = after.rect() & before.rect();
        QVERIFY(after.size() != before.size());
        QCOMPARE(after.copy(kept), before.copy(kept));
        QCOMPARE(f.window().button(Role::CmndStart)->geometry(), start);
    }
}

void WindowTest::aStoredLevelIsOfferedInAJapaneseBox()
{
    WindowFixture f(3);
    // The level is stored as two bytes, low byte first: 03 00 is level 3, which the game must hold
    // after the answer.
    QVERIFY(writeBytes(f.dir().file(QStringLiteral("record.dat")), QByteArray("\x03\x00", 2)));
    QVERIFY(f.open());
    GameWindow& window = f.window();
    // Must exist before the ticks, because the tick that opens the box does not return until
    // somebody answers it.
    BoxAnswerer answerer({QMessageBox::Yes});
    for (int i = 0; i < 7; ++i)
        window.deliverTick();
    QCOMPARE(answerer.seen().size(), 1u);
    const SeenBox& seen = answerer.seen().front();
    QCOMPARE(seen.title, QStringLiteral("ルキモ"));
    QCOMPARE(seen.text, QStringLiteral("前回の続きからゲームを始めますか？"));
    QCOMPARE(seen.icon, QMessageBox::NoIcon);
    QCOMPARE(seen.buttons.size(), 2);
    QVERIFY(seen.buttons.contains(QStringLiteral("はい")));
    QVERIFY(seen.buttons.contains(QStringLiteral("いいえ")));
    QCOMPARE(seen.defaultButton, QStringLiteral("はい"));
    QCOMPARE(window.game().form.state.level, 3);
    QCOMPARE(QString::fromStdString(window.game().form.controls.lblLevel.caption), QStringLiteral("上級"));
    QVERIFY(window.timer().isActive());
}

void WindowTest::theResumeOfferTakesYesOrElseNo_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<int>("level");
    QTest::newRow("yes") << QMessageBox::Yes << 4;
    QTest::newRow("no") << QMessageBox::No << 1;
    // Closing the box without choosing counts as No, and the game begins at level 1.
    QTest::newRow("closed without a button") << QMessageBox::NoButton << 1;
}

void WindowTest::theResumeOfferTakesYesOrElseNo()
{
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(int, level);
    WindowFixture f(3);
    QVERIFY(writeBytes(f.dir().file(QStringLiteral("record.dat")), QByteArray("\x04\x00", 2)));
    QVERIFY(f.open());
    GameWindow& window = f.window();
    BoxAnswerer answerer({answer});
    for (int i = 0; i < 7; ++i)
        window.deliverTick();
    QCOMPARE(answerer.seen().size(), 1u);
    QCOMPARE(window.game().form.state.level, level);
    // The timer goes on only after a resume: level 4 gives true, level 1 gives false.
    QCOMPARE(window.timer().isActive(), level > 1);
}

void WindowTest::controlsAskForTheGameFontAndGetAJapaneseFace()
{
    const QFont font = qtFont({19, true, false});
    QCOMPARE(font.family(), QStringLiteral("ＭＳ Ｐゴシック"));
    QCOMPARE(font.pixelSize(), 19);
    // QFont keeps the name that was asked for; QFontInfo tells which face the system really
    // supplied, and either of two is accepted.
    const QString face = QFontInfo(font).family();
    QVERIFY2(face == QStringLiteral("IPAPGothic") || face == QStringLiteral("ＭＳ Ｐゴシック"), qPrintable(face));
    // Proves that the supplied face itself has a kanji glyph.
    QVERIFY(QFontMetrics(font).inFontUcs4(U'記'));
}

void WindowTest::labelsWrapWithinTheirWidthAndAreCutAtTheirHeight()
{
    WindowFixture f;
    QVERIFY(f.open());
    f.player().tick(kTitleEndTick);
    Control& label = f.controls().lbl1[0];
    // The caption is changed in the game's record, so it reaches the screen only through
    // refresh(). It is long enough to need more lines than the label has room for.
    label.caption = "ハンバーガーとアイスクリームとサンドウィッチ";
    f.window().refresh();
    const QImage image = f.grab();
    const QRect r = rectOf(label);
    const QColor black(Qt::black);
    // Text on both of the lines that fit, none beyond the label's edges.
    QVERIFY(pixelsNear(image, QRect(r.left(), r.top(), r.width(), 12), black) > 20);
    QVERIFY(pixelsNear(image, QRect(r.left(), r.top() + 13, r.width(), 12), black) > 20);
    // bottom() is the last row inside the label, so the strip begins one row lower, where a third
    // line of text would show.
    QCOMPARE(pixelsNear(image, QRect(r.left(), r.bottom() + 1, r.width(), 20), black), 0);
    QCOMPARE(pixelsNear(image, QRect(r.right() + 1, r.top(), 14, r.height()), black), 0);
}

void WindowTest::aTickRepaintsOnlyWhatItChanged_data()
{
    // Ticks before the one watched: of the title, or of a board of a level.
    QTest::addColumn<int>("level");  // 0: still in the title
    QTest::addColumn<int>("ticksBefore");
    QTest::addColumn<Repaint>("repaint");
    QTest::newRow("the title's first line") << 0 << 0 << Repaint::Whole;
    QTest::newRow("a title tick after the lines") << 0 << 4 << Repaint::Nothing;
    QTest::newRow("a memorise tick at level 4") << 4 << 2 << Repaint::Nothing;
    QTest::newRow("a memorise tick at level 1") << 1 << 1 << Repaint::Nothing;
    QTest::newRow("the tick that ends the memorise time") << 1 << 4 << Repaint::Part;
}

void WindowTest::aTickRepaintsOnlyWhatItChanged()
{
    QFETCH(int, level);
    QFETCH(int, ticksBefore);
    QFETCH(Repaint, repaint);
    WindowFixture f;
    if (level == 0) {
        QVERIFY(f.open());
    } else {
        QVERIFY(f.openPastTitle());
        f.state().level = static_cast<Int16>(level);
        f.player().press(Role::CmndStart);
        QCOMPARE(f.state().level, level);
    }
    f.player().tick(ticksBefore);
    BoardView* board = f.window().board();
    PaintWatch watch(board);
    QVERIFY(watch.settle());
    watch.painted = {};
    const std::string message = f.controls().lblMsg.caption;

    f.player().tick();
    QVERIFY(watch.settle());
    const QRegion painted = watch.paintedBesideMarker();
    switch (repaint) {
    case Repaint::Nothing: QVERIFY2(painted.isEmpty(), qPrintable(QDebug::toString(painted))); break;
    case Repaint::Whole: QCOMPARE(painted.boundingRect(), board->rect()); break;
    case Repaint::Part:
        QVERIFY(f.controls().lblMsg.caption != message);
        QVERIFY((QRegion(rectOf(f.controls().lblMsg)) - painted).isEmpty());
        break;
    }
}

void WindowTest::theScreenShowsTheModelAfterEveryInput()
{
    WindowFixture f(9);
    QVERIFY(f.openPastTitle());
    QVERIFY(QTest::qWaitForWindowActive(&f.window()));
    Player& p = f.player();
    // What the screen shows, repainted only where the board asked, must
    // come to match the board drawn afresh from the model.
    const auto screenMatchesModel = [&f] { return QTest::qWaitFor([&f] { return f.shown() == f.grab(); }); };
    QVERIFY(screenMatchesModel());
    p.press(Role::CmndStart);
    QVERIFY(screenMatchesModel());
    p.tick(2);
    QVERIFY(screenMatchesModel());
    p.press(Role::CmndCharenge);
    QVERIFY(screenMatchesModel());
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_Space, Qt::Key_Right, Qt::Key_Down, Qt::Key_Escape, Qt::Key_Space,
                        Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Space}) {
        p.key(key);
        QVERIFY2(screenMatchesModel(), qPrintable(QStringLiteral("after key %1").arg(key, 0, 16)));
    }
    p.memorise();
    const int panel = [&f] {
        for (int i = 0; i < kPictures; ++i)
            if (f.controls().img1[static_cast<std::size_t>(i)].shown)
                return i;
        return -1;
    }();
    QVERIFY(panel >= 0);
    p.drag(panel, QPoint(250, 420));
    QVERIFY(screenMatchesModel());
}

QTEST_MAIN(WindowTest)
#include "window_test.moc"
