// What the player reads is whole: the real window is played through every
// phase, and at each the board is grabbed and its pixels read. A caption's
// ink is where the board drawn with the caption and without it differ; it
// must lie inside its control with a pixel to spare (inside the focus frame
// on a button), since a caption cut at its control's edge leaves ink on the
// edge's last pixels.

#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <set>

#include "core/game.h"
#include "core/layout.h"
#include "core/level_table.h"
#include "core/messages.h"
#include "support/box_answerer.h"
#include "support/control_name.h"
#include "support/control_rect.h"
#include "support/text.h"
#include "support/window_fixture.h"
#include "window/application_setup.h"
#include "window/board_view.h"
#include "window/fonts.h"
#include "window/help_window.h"

using namespace rukimo;
using namespace rukimo::testing;

// QTest::addColumn and QFETCH work only with types known to Qt's metatype system, and several
// tables below have a Role column.
Q_DECLARE_METATYPE(Role)

namespace {

const QRect kClientArea(0, 0, kClientWidth, kClientHeight);

// A focused button's frame is two pixels wide; its caption keeps one more.
constexpr int kButtonCaptionMargin = 3;

QString describe(const QRect& r)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The smallest rectangle holding every pixel where two pictures differ.
QRect differingPixels(const QImage& a, const QImage& b)
{
    // Starts as a null rectangle and grows by union: differences at (3,4) and (10,6) give (3,4
    // 8x3). Equal pictures leave it null, which problemsOf reads as no ink. Both pictures must
    // have the same size, since b is read at a's coordinates.
    QRect found;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                found |= QRect(x, y, 1, 1);
    return found;
}

// The ink of a control's caption as the board shows it, in client coordinates.
QRect inkOnBoard(WindowFixture& f, ControlId id)
{
    // The caption is taken out of the live model for the second picture and then put back, with a
    // refresh after each change, so the board ends as it began. The area is fixed beforehand, so
    // both pictures cover the same pixels.
    QWidget* board = f.window().board();
    Control& c = control(f.game().form, id);
    // Eight pixels more on each side let ink that spills out of the control be measured and not
    // cropped away; the intersection keeps the area on the board.
    const QRect area = rectOf(c).adjusted(-8, -8, 8, 8) & board->rect();
    const QImage with = board->grab(area).toImage();
    const std::string caption = c.caption;
    c.caption.clear();
    f.window().refresh();
    const QImage without = board->grab(area).toImage();
    c.caption = caption;
    f.window().refresh();
    // The difference is found in the picture's own coordinates. For a control at (20,30) the area
    // starts at (12,22), so a pixel at (10,12) in the picture is (22,34) on the board.
    return differingPixels(with, without).translated(area.topLeft());
}

// A caption of blanks alone counts as having no ink; otherwise an emptied label would be reported
// as failing to show its text.
bool hasInk(const std::string& caption)
{
    return QString::fromStdString(caption).trimmed().size() > 0;
}

// What is wrong with one shown control: outside the client area, or its
// caption cut or too close to its edge.
QStringList problemsOf(WindowFixture& f, ControlId id)
{
    const Control& c = control(f.game().form, id);
    const QRect r = rectOf(c);
    const QString name = text(controlName(id)) + QStringLiteral(" '%1'").arg(text(c.caption));
    QStringList problems;
    if (!kClientArea.contains(r))
        problems << name + QStringLiteral(" at ") + describe(r) + QStringLiteral(" reaches out of the client area");
    // A button is a widget with a geometry of its own, which can drift from the model's rectangle.
    // The ink is judged against the model, so the two have to agree first.
    if (c.kind == ControlKind::PushButton && f.window().button(id.role)->geometry() != r)
        problems << name + QStringLiteral(" stands elsewhere than its model");
    // The position checks above hold for a blank caption too; the ink checks below would have
    // nothing to measure.
    if (!hasInk(c.caption))
        return problems;
    const int spare = c.kind == ControlKind::PushButton ? kButtonCaptionMargin : 1;
    // With the button's margin of 3, a button at (100,50 80x30) leaves (103,53 74x24) for its ink;
    // a label of that size, with a margin of 1, leaves (101,51 78x28).
    const QRect inside = r.adjusted(spare, spare, -spare, -spare);
    const QRect ink = inkOnBoard(f, id);
    // Asked first because a null rectangle fails the containment test as well, and a caption that
    // vanished would then be reported as misplaced.
    if (ink.isNull())
        problems << name + QStringLiteral(" shows no ink");
    else if (!inside.contains(ink))
        problems << name + QStringLiteral(": ink ") + describe(ink) + QStringLiteral(" not inside ") +
                        describe(inside);
    return problems;
}

// Every shown control of the board, looked at as the player sees it now.
QStringList problemsOnBoard(WindowFixture& f, const QString& phase)
{
    QStringList problems;
    if (f.window().board()->size() != kClientArea.size())
        problems << QStringLiteral("the client area is not 631 x 456");
    for (const ControlId id : stackingTopToBottom()) {
        const Control& c = control(f.game().form, id);
        // Compared for hidden buttons too, so one left on the screen is noticed. isVisible is also
        // false while the window itself is hidden, so the fixture must have been opened before
        // this runs.
        if (c.kind == ControlKind::PushButton && f.window().button(id.role)->isVisible() != c.shown)
            problems << text(controlName(id)) + QStringLiteral(" is shown otherwise than its model");
        if (c.shown)
            problems << problemsOf(f, id);
    }
    for (QString& problem : problems)
        problem.prepend(phase + QStringLiteral(": "));
    return problems;
}

// The ink height of a caption drawn plainly on one line in a font.
int plainInkHeight(const QString& caption, const QFont& font)
{
    // Leaves a line's height free around the text, so no stroke is cropped. With a height of 16
    // and an advance of 60 the image is 124 x 48 and the line fills rows 16 to 31.
    const QFontMetrics metrics(font);
    QImage image(metrics.horizontalAdvance(caption) + 4 * metrics.height(), 3 * metrics.height(),
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPoint(metrics.height(), metrics.height() + metrics.ascent()), caption);
    painter.end();
    QImage blank(image.size(), QImage::Format_RGB32);
    blank.fill(Qt::white);
    return differingPixels(image, blank).height();
}

// Relative luminance as WCAG defines it: each sRGB channel is made linear and then weighted,
// giving 0 for black and 1 for white. The grey (128,128,128) comes to about 0.216.
double relativeLuminance(const QColor& c)
{
    const auto channel = [](int value) {
        const double v = value / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

// The WCAG ratio, from 1 for equal colours to 21 for black on white, whichever order the two come
// in. Grey 128 on white gives 1.05 / 0.266, about 3.95. The added 0.05 also keeps black from
// dividing by zero.
double contrast(const QColor& a, const QColor& b)
{
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace

// The table-driven tests and the help test share board_, so what one row changes there is still in
// place for the next unless it is put back. The tests that play through the game build a fixture
// of their own.
class ReadableCaptionsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void everyPhaseShowsItsCaptionsWholeInsideTheWindow();
    void theBoardBehindEveryMessageBoxShowsItsCaptionsWhole();
    void everyNameShowsWholeOnOneLineAtEveryPosition_data();
    void everyNameShowsWholeOnOneLineAtEveryPosition();
    void everyScoreAndLevelNameShowsWhole_data();
    void everyScoreAndLevelNameShowsWhole();
    void everyButtonCaptionShowsWholeInsideTheFocusFrame_data();
    void everyButtonCaptionShowsWholeInsideTheFocusFrame();
    void aDisabledCaptionIsGreyEngravedInWhiteOnBothFaces_data();
    void aDisabledCaptionIsGreyEngravedInWhiteOnBothFaces();
    void theHelpWindowIsTitledAlone();
    void cleanupTestCase();

private:
    // One window past its title for the tables of captions.
    std::unique_ptr<WindowFixture> board_;
};

void ReadableCaptionsTest::initTestCase()
{
    // Comes before any window is built, which is why board_ is a pointer filled here and not a
    // plain member.
    prepareApplication(*qApp);
    board_ = std::make_unique<WindowFixture>();
    // A failure here makes QtTest skip the test functions, so they can use board_ without checking
    // it.
    QVERIFY(board_->openPastTitle());
}

void ReadableCaptionsTest::cleanupTestCase()
{
    // Destroys the window while the application object still exists, as widgets require.
    board_.reset();
}

void ReadableCaptionsTest::everyPhaseShowsItsCaptionsWholeInsideTheWindow()
{
    WindowFixture f(2026);
    QVERIFY(f.open());
    QStringList problems;
    std::set<QString> scores;
    // Problems are gathered and not checked on the spot, so one run names the bad captions of all
    // phases. The scores shown are kept for the last check of the test.
    const auto look = [&](const QString& phase) {
        problems << problemsOnBoard(f, phase);
        scores.insert(text(f.controls().lblScore.caption));
    };
    look(QStringLiteral("loaded"));
    // One tick at a time, so that the board is looked at in each step of the title and not just at
    // its end.
    for (int tick = 1; tick <= kTitleEndTick; ++tick) {
        f.player().tick();
        look(QStringLiteral("title, tick %1").arg(tick));
    }
    QVERIFY(!f.state().inTitle);
    QCOMPARE(text(f.controls().lblMsg.caption), text(MsgBeginnerReady));

    // Each board: dealt, the challenge, every slot filled, answered.
    const auto playBoard = [&](const QString& board, int correct) {
        f.player().press(Role::CmndStart);
        look(board + QStringLiteral(", memorising"));
        f.player().memorise();
        f.player().press(Role::CmndCharenge);
        look(board + QStringLiteral(", challenge"));
        // Fills all the slots, with the given number of pictures in their right places. That must
        // enable the answer button, which the next press relies on.
        f.player().placeWithCorrect(correct);
        QVERIFY(f.controls().cmndKaito.enabled);
        look(board + QStringLiteral(", every slot filled"));
        f.player().press(Role::CmndKaito);
        look(board + QStringLiteral(", answered"));
    };
    for (Int16 level = 1; level <= 3; ++level) {
        // lastCell counts from zero: a lastCell of 11 means 12 pictures to place.
        const int full = LevelTable(level)->lastCell + 1;
        // A miss keeps the level, so the same level can be played again at once and cleared; only
        // then must the level have gone up by one.
        playBoard(QStringLiteral("level %1 missed").arg(level), 0);
        QCOMPARE(text(f.controls().lblMsg.caption), text(MsgMissed));
        playBoard(QStringLiteral("level %1 cleared").arg(level), full);
        QCOMPARE(f.state().level, level + 1);
    }
    // Stops at 10 because 11 right out of 12 cannot happen: with eleven pictures in place, the
    // twelfth has just its own slot left. Each of these boards is a miss, so the level stays at 4
    // for the next.
    for (int correct = 0; correct <= 10; ++correct)
        playBoard(QStringLiteral("level 4, %1 right").arg(correct), correct);
    playBoard(QStringLiteral("game clear"), 12);
    QCOMPARE(text(f.controls().lblMsg.caption), text(MsgGameClear));
    QVERIFY(f.controls().lblMsg2.shown);
    f.player().press(Role::CmndStart);
    look(QStringLiteral("the deal after game clear"));

    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    // Confirms that the boards above really brought up each reachable score; without it an empty
    // problem list could come from scores that were never shown.
    for (int correct = 0; correct <= 12; ++correct) {
        if (correct != 11)
            QVERIFY2(scores.count(text(scoreText(correct, 12))), qPrintable(text(scoreText(correct, 12))));
    }
}

void ReadableCaptionsTest::theBoardBehindEveryMessageBoxShowsItsCaptionsWhole()
{
    WindowFixture f(11);
    // Written before the window opens, so that the start-up finds level 3 to offer.
    QVERIFY(writeBytes(f.dir().file(QStringLiteral("record.dat")), QByteArray("\x03\x00", 2)));
    QVERIFY(f.open());
    QStringList problems;
    int boxes = 0;
    // The answers are used in the order the boxes appear: Yes to resuming, Cancel to the save
    // prompt, Ok to the report of the failed write. The callback looks at the board at each box
    // and numbers it.
    BoxAnswerer answerer({QMessageBox::Yes, QMessageBox::Cancel, QMessageBox::Ok},
                         [&] { problems << problemsOnBoard(f, QStringLiteral("box %1").arg(++boxes)); });

    f.player().tick(kTitleEndTick);  // the resume prompt
    QCOMPARE(f.state().level, 3);
    f.window().close();  // the save prompt, cancelled
    QVERIFY(f.window().isVisible());

    // Game clear, whose write fails and is reported.
    const QString record = f.dir().file(QStringLiteral("record.dat"));
    QVERIFY(QFile::remove(record));
    // On Linux each write to /dev/full fails as if the disk were full. The link takes the record's
    // place only now, because the start-up had to read the real file first.
    QVERIFY(QFile::link(QStringLiteral("/dev/full"), record));
    // Starts at memorising, since the resumed level 3 needs no press of Start. Start is pressed
    // after level 3 to deal level 4, and not after level 4, whose clearing ends the game and tries
    // to write the record.
    for (Int16 level = 3; level <= 4; ++level) {
        f.player().memorise();
        f.player().press(Role::CmndCharenge);
        f.player().placeAll();
        f.player().press(Role::CmndKaito);
        if (level == 3)
            f.player().press(Role::CmndStart);
    }

    QCOMPARE(answerer.seen().size(), 3u);
    QVERIFY(answerer.seen().back().text.contains(QStringLiteral("更新できませんでした")));
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

void ReadableCaptionsTest::everyNameShowsWholeOnOneLineAtEveryPosition_data()
{
    QTest::addColumn<Role>("labels");
    QTest::addColumn<int>("cell");
    QTest::addColumn<QString>("name");
    // Pairs each name with each position in both sets of labels, because how near a label stands
    // to its neighbours and to the window's edge depends on its cell.
    for (const Role labels : {Role::Lbl1, Role::Lbl2})
        for (int cell = 0; cell < kPictures; ++cell)
            for (const std::string_view name : kNames)
                QTest::addRow("%s, cell %d, %s", labels == Role::Lbl1 ? "panel label" : "slot label", cell,
                              text(name).toUtf8().constData())
                    << labels << cell << text(name);
}

void ReadableCaptionsTest::everyNameShowsWholeOnOneLineAtEveryPosition()
{
    QFETCH(Role, labels);
    QFETCH(int, cell);
    QFETCH(QString, name);
    WindowFixture& f = *board_;
    Controls& c = f.controls();
    // Hides all the labels of both sets, so that none left from an earlier row can cover the one
    // being measured.
    for (std::size_t i = 0; i < kPictures; ++i) {
        c.lbl1[i].shown = false;
        c.lbl2[i].shown = false;
    }
    const auto at = static_cast<std::size_t>(cell);
    const Form1State& s = f.state();
    Control& label = labels == Role::Lbl1 ? c.lbl1[at] : c.lbl2[at];
    if (labels == Role::Lbl1)
        moveTo(label, s.homeX[at], s.homeY[at] + kLabelDrop);
    else
        moveTo(label, s.slotX[at], s.slotY[at] + kLabelDrop);
    label.caption = name.toStdString();
    label.shown = true;
    f.window().refresh();

    const ControlId id{labels, cell};
    const QStringList problems = problemsOf(f, id);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    // On one line, and no lower than the name drawn plainly in the label's font.
    QCOMPARE(inkOnBoard(f, id).height(), plainInkHeight(name, qtFont(label.font)));
    label.shown = false;
}

void ReadableCaptionsTest::everyScoreAndLevelNameShowsWhole_data()
{
    QTest::addColumn<Role>("label");
    QTest::addColumn<QString>("caption");
    QTest::newRow("score at creation") << Role::LblScore << text(" 0  ");
    QTest::newRow("score at a deal") << Role::LblScore << text(kScoreAtDeal);
    for (Int16 level = 1; level <= 4; ++level) {
        const int full = LevelTable(level)->lastCell + 1;
        // Takes in full - 1 as well, a score that play cannot reach, so the table has no gaps.
        for (int correct = 0; correct <= full; ++correct) {
            const QString score = text(scoreText(correct, full));
            QTest::addRow("score '%s'", score.toUtf8().constData()) << Role::LblScore << score;
        }
        const QString name = text(LevelTable(level)->name);
        QTest::addRow("level name %s", name.toUtf8().constData()) << Role::LblLevel << name;
    }
    QTest::newRow("heading over the score") << Role::LblSeikai << QStringLiteral("正解");
}

void ReadableCaptionsTest::everyScoreAndLevelNameShowsWhole()
{
    QFETCH(Role, label);
    QFETCH(QString, caption);
    WindowFixture& f = *board_;
    // Goes through setCaption, not straight to the field, because the label's place and width,
    // checked below, have to follow the text.
    setCaption(f.game(), {label}, caption.toStdString());
    f.window().refresh();
    const Control& c = control(f.game().form, {label});
    QVERIFY(c.shown);
    const QStringList problems = problemsOf(f, {label});
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    // It grows from its own left edge unless it would pass the right edge.
    const float ownLeft = control(makeForm(), {label}).left;
    // The label's own left edge comes from a fresh form, as an earlier row may have moved this
    // one. With a client width of 631 and a left edge of 560, a width of 60 ends at 620 and stays
    // put; a width of 90 would end at 650, so the label must move left to 541.
    if (ownLeft + static_cast<float>(c.width) <= static_cast<float>(kClientWidth))
        QCOMPARE(c.left, ownLeft);
    else
        QCOMPARE(c.left + static_cast<float>(c.width), static_cast<float>(kClientWidth));
}

void ReadableCaptionsTest::everyButtonCaptionShowsWholeInsideTheFocusFrame_data()
{
    QTest::addColumn<Role>("button");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("enabled");
    // Each caption is tried twice: enabled, where the focus frame takes some of the room, and
    // disabled, where the engraving adds a white copy beside the strokes.
    const auto rows = [](const char* name, Role button, std::string_view caption) {
        QTest::addRow("%s, focused", name) << button << text(caption) << true;
        QTest::addRow("%s, disabled", name) << button << text(caption) << false;
    };
    rows("スタート", Role::CmndStart, kStartCaption);
    rows("最初から", Role::CmndStart, kRestartCaption);
    rows("チャレンジ", Role::CmndCharenge, "チャレンジ");
    rows("解答", Role::CmndKaito, "解答");
}

void ReadableCaptionsTest::everyButtonCaptionShowsWholeInsideTheFocusFrame()
{
    QFETCH(Role, button);
    QFETCH(QString, caption);
    QFETCH(bool, enabled);
    WindowFixture& f = *board_;
    Control& model = control(f.game().form, {button});
    const std::string before = model.caption;
    const bool wasEnabled = model.enabled;
    model.caption = caption.toStdString();
    model.enabled = enabled;
    f.window().refresh();
    QPushButton* widget = f.window().button(button);
    if (enabled) {
        // Active, so that the button can take the focus and show its frame.
        f.window().activateWindow();
        // The window system activates a window in its own time, and until then hasFocus stays
        // false even after setFocus.
        QVERIFY(QTest::qWaitForWindowActive(&f.window()));
        widget->setFocus();
        QVERIFY(widget->hasFocus());
    }
    const QStringList problems = problemsOf(f, {button});
    // Put back before the verdict, because a failing QVERIFY2 returns at once and the next row
    // uses the same board.
    model.caption = before;
    model.enabled = wasEnabled;
    f.window().refresh();
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

void ReadableCaptionsTest::aDisabledCaptionIsGreyEngravedInWhiteOnBothFaces_data()
{
    QTest::addColumn<Role>("button");
    QTest::newRow("red face") << Role::CmndStart;
    QTest::newRow("blue face") << Role::CmndKaito;
}

void ReadableCaptionsTest::aDisabledCaptionIsGreyEngravedInWhiteOnBothFaces()
{
    QFETCH(Role, button);
    WindowFixture& f = *board_;
    Control& model = control(f.game().form, {button});
    const bool wasEnabled = model.enabled;
    // The face colour is read from the model without a check, so a button added to the table must
    // have a background set.
    const Rgb faceRgb = *model.background;
    const QColor face(faceRgb.r, faceRgb.g, faceRgb.b);
    const QColor grey(128, 128, 128), white(255, 255, 255);
    const auto isGrey = [&](const QColor& p) { return p == grey; };
    // The white copy's pixels, whole or mostly covered.
    const auto isWhitish = [](const QColor& p) { return std::min({p.red(), p.green(), p.blue()}) >= 200; };
    // Sets the state, redraws and counts the matching pixels of the button alone. It leaves the
    // model in the state asked for, so the caller has to restore it.
    const auto count = [&](bool enabled, const auto& wanted) {
        model.enabled = enabled;
        f.window().refresh();
        const QImage image = f.window().button(button)->grab().toImage();
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += wanted(image.pixelColor(x, y));
        return n;
    };
    const int greyPixels = count(false, isGrey);
    const int whitePixels = count(false, isWhitish);
    // The comparison that gives the whitish count its meaning: the enabled button must show none,
    // so those of the disabled one come from the engraving and not from the face.
    const int whiteWhenEnabled = count(true, isWhitish);
    model.enabled = wasEnabled;
    f.window().refresh();

    qInfo("%s: %d grey and %d whitish caption pixels; contrast grey/face %.2f:1, white/face %.2f:1, grey/white "
          "%.2f:1",
          QTest::currentDataTag(), greyPixels, whitePixels, contrast(grey, face), contrast(white, face),
          contrast(grey, white));
    // Even the thin strokes of スタート cover a score of pixels wholly.
    QVERIFY(greyPixels > 20);
    QVERIFY(whitePixels > 20);
    QCOMPARE(whiteWhenEnabled, 0);
    // Legibility rests on the white copy, so only its contrast with the face has a limit; the
    // ratios of the grey are just printed.
    QVERIFY(contrast(white, face) > 3.0);
}

void ReadableCaptionsTest::theHelpWindowIsTitledAlone()
{
    WindowFixture& f = *board_;
    f.window().menuBar()->actions().front()->trigger();
    HelpWindow* help = f.window().helpWindow();
    QVERIFY(help && help->isVisible());
    // windowTitle gives back the text the game set, not what the window system receives, so the
    // display name is checked separately.
    QCOMPARE(help->windowTitle(), QStringLiteral("ルキモ ヘルプ"));
    // The window system is given a title with the application's display
    // name after it whenever one is set; the game sets none.
    QCOMPARE(QGuiApplication::applicationDisplayName(), QGuiApplication::applicationName());
    help->close();
}

QTEST_MAIN(ReadableCaptionsTest)
#include "readable_captions_test.moc"
