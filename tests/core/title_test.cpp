#include <QTest>

#include <array>

#include "core/handlers.h"
#include "core/messages.h"
#include "core/title.h"
#include "support/fake_platform.h"
#include "support/text.h"

using namespace rukimo;
using rukimo::testing::bytes;
using rukimo::testing::TestGame;
using rukimo::testing::text;
using rukimo::testing::texts;

namespace {

// "x,y" with every digit kept, so a half pixel or a stray offset shows.
QString at(float x, float y)
{
    // The 'g' format drops trailing zeros, so 72 prints as "72" and 72.5 as "72.5"; expected
    // positions go through this same function.
    return QString::number(double(x), 'g', 10) + u',' + QString::number(double(y), 'g', 10);
}

QString at(const Control& c)
{
    return at(c.left, c.top);
}

QString describe(const DrawnText& line)
{
    return QStringLiteral("%1 rgb(%2,%3,%4) at %5,%6")
        .arg(text(line.text))
        .arg(line.colour.r)
        .arg(line.colour.g)
        .arg(line.colour.b)
        .arg(line.x)
        .arg(line.y);
}

QStringList drawnLines(const Game& game)
{
    QStringList lines;
    for (const DrawnText& line : game.form.surface.texts)
        lines << describe(line);
    return lines;
}

// The four title lines, in the order of their ticks.
const QStringList kTitleLines{
    "ＲＵＫＩＭ rgb(255,255,0) at 150,75",
    "ＲＵＫＩＭＯ rgb(0,255,0) at 150,125",
    "るきも rgb(0,255,255) at 150,175",
    "ル　キ　モ rgb(0,0,255) at 150,225",
};

// Picture k uses column k % 3 and row k / 3. For k = 7 that is column 1 and row 2: home at 104,264
// and slot at 448,264.
constexpr std::array<float, 3> kHomeColumns{16, 104, 192};
constexpr std::array<float, 3> kSlotColumns{352, 448, 544};
constexpr std::array<float, 4> kRows{72, 168, 264, 360};

// Every picture, slot and label on show, by control name.
QStringList shownBoard(const Controls& c)
{
    QStringList shown;
    const auto list = [&shown](const char* name, const auto& controls) {
        for (std::size_t i = 0; i < controls.size(); ++i) {
            if (controls[i].shown)
                shown << QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i);
        }
    };
    // The order of these calls fixes the order of the result, so expected lists must name Img1,
    // Img2, Lbl1 and Lbl2 in this sequence, with indexes from 0.
    list("Img1", c.img1);
    list("Img2", c.img2);
    list("Lbl1", c.lbl1);
    list("Lbl2", c.lbl2);
    return shown;
}

// Without a file the optional stays as it was and the number is ignored. The rows that have a file
// lie between -1 and 32767, so the narrowing keeps their value.
void storeProgress(TestGame& t, bool hasFile, int stored)
{
    if (hasFile)
        t.progress.stored = static_cast<std::int16_t>(stored);
}

}  // namespace

// Qt Test runs a slot ending in _data first and then calls the slot of the same name once for each
// row, so the two names have to stay in step.
class TitleTest : public QObject {
    Q_OBJECT
private slots:
    void loadNotesTheProgramDirectoryEndingInOneSlash_data();
    void loadNotesTheProgramDirectoryEndingInOneSlash();
    void anUnknownProgramDirectoryStaysUnknown();
    void loadFillsTheNamesHidesTheBoardAndStartsTheTitle();
    void titleTicksDrawOneLinePerSecondThenEnd_data();
    void titleTicksDrawOneLinePerSecondThenEnd();
    void titleEndStartsAtTheStoredOrTheBeginnerLevel_data();
    void titleEndStartsAtTheStoredOrTheBeginnerLevel();
    void ticksDuringTheResumePromptDoNothing_data();
    void ticksDuringTheResumePromptDoNothing();
    void titleEndResetsTheLabelsAndCapturesTheCellTable_data();
    void titleEndResetsTheLabelsAndCapturesTheCellTable();
    void helpDuringTheTitleShowsTheTopicAndTheTitleGoesOn();
};

void TitleTest::loadNotesTheProgramDirectoryEndingInOneSlash_data()
{
    QTest::addColumn<QByteArray>("programDir");
    QTest::addColumn<QByteArray>("appDir");
    QTest::newRow("without a separator") << QByteArray("/game") << QByteArray("/game/");
    QTest::newRow("with a separator") << QByteArray("/game/") << QByteArray("/game/");
    QTest::newRow("root directory") << QByteArray("/") << QByteArray("/");
    QTest::newRow("Japanese directory") << QByteArray("/ゲーム/ルキモ") << QByteArray("/ゲーム/ルキモ/");
    // Paths are compared as raw bytes because this one is not valid UTF-8. The hex escapes end
    // where they should, as neither m nor the slash is a hex digit.
    QTest::newRow("non-UTF-8 bytes") << QByteArray("/g\xE9m\xFF") << QByteArray("/g\xE9m\xFF/");
}

// A folder that could not be found never becomes the root directory.
void TitleTest::anUnknownProgramDirectoryStaysUnknown()
{
    // The braces matter: with std::string() in their place this line would declare a function.
    TestGame t(std::string{});
    QCOMPARE(bytes(t.state().appDir), QByteArray());
    QCOMPARE(bytes(t.game.form.helpFile), QByteArray());
}

void TitleTest::loadNotesTheProgramDirectoryEndingInOneSlash()
{
    QFETCH(QByteArray, programDir);
    QFETCH(QByteArray, appDir);
    TestGame t(programDir.toStdString());
    QCOMPARE(bytes(t.state().appDir), appDir);
    QCOMPARE(bytes(t.game.form.helpFile), appDir + "Rukimo.html");

    // The progress file is looked for directly in that directory.
    t.finishTitle();
    // finishTitle has to come first, because loading alone reads no progress and so leaves no path
    // to check.
    QCOMPARE(bytes(t.progress.lastPath), appDir + "record.dat");
}

void TitleTest::loadFillsTheNamesHidesTheBoardAndStartsTheTitle()
{
    TestGame t;
    const QStringList expectedNames{"コーヒー", "アイスクリーム", "サンドウィッチ", "ハンバーガー",
                                    "ぶどう",   "目玉焼き",       "アヒル",         "亀",
                                    "キリン",   "サル",           "ペンギン",       "ライオン"};
    QStringList names;
    for (const std::string& name : t.state().nameList)
        names << text(name);
    QCOMPARE(names, expectedNames);

    QCOMPARE(shownBoard(t.controls()), QStringList{});
    QVERIFY(t.state().inTitle);
    QCOMPARE(t.state().level, 0);
    QCOMPARE(t.state().tickCount, 0);
    QVERIFY(t.platform.timerRunning);
    QCOMPARE(t.platform.timerStarts, 1);
    QVERIFY(t.game.form.timerRunning);
    QCOMPARE(t.progress.reads, 0);
}

void TitleTest::titleTicksDrawOneLinePerSecondThenEnd_data()
{
    // Every row starts a new game and delivers that many ticks, so it describes the whole screen
    // after the tick, not just the change the tick made.
    QTest::addColumn<int>("tick");
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("banner");
    QTest::addColumn<bool>("titleRunning");
    QTest::newRow("tick 1: yellow line") << 1 << 1 << false << true;
    QTest::newRow("tick 2: green line") << 2 << 2 << false << true;
    QTest::newRow("tick 3: cyan line") << 3 << 3 << false << true;
    QTest::newRow("tick 4: blue line and banner") << 4 << 4 << true << true;
    QTest::newRow("tick 5: nothing new") << 5 << 4 << true << true;
    QTest::newRow("tick 6: nothing new") << 6 << 4 << true << true;
    QTest::newRow("tick 7: title end") << 7 << 0 << false << false;
}

void TitleTest::titleTicksDrawOneLinePerSecondThenEnd()
{
    QFETCH(int, tick);
    QFETCH(int, lines);
    QFETCH(bool, banner);
    QFETCH(bool, titleRunning);
    TestGame t;
    t.ticks(tick);
    // At tick 7 lines is 0 and the expected list is empty: the title end clears the drawn text.
    QCOMPARE(drawnLines(t.game), kTitleLines.mid(0, lines));
    QCOMPARE(t.controls().imgRogo.shown, banner);
    QCOMPARE(t.state().inTitle, titleRunning);
    // The count equals the ticks delivered while the title runs and is back at 0 after the
    // seventh, so a memorising countdown starts afresh.
    QCOMPARE(t.state().tickCount, titleRunning ? tick : 0);
    QCOMPARE(t.state().level, titleRunning ? 0 : 1);
    QCOMPARE(t.controls().cmndStart.shown, !titleRunning);
    QCOMPARE(t.controls().cmndCharenge.shown, !titleRunning);
    QCOMPARE(t.controls().cmndKaito.shown, !titleRunning);
    QCOMPARE(t.progress.reads, titleRunning ? 0 : 1);
}

// Only the stored levels 2, 3 and 4 lead to the prompt; the other numbers here, or no file, start
// level 1 without asking. The picture count is three times the level. memoriseTicks is 0 on
// beginner rows because the test returns before using it.
void TitleTest::titleEndStartsAtTheStoredOrTheBeginnerLevel_data()
{
    QTest::addColumn<bool>("hasFile");
    QTest::addColumn<int>("stored");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("prompted");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("levelName");
    QTest::addColumn<int>("pictures");
    QTest::addColumn<int>("memoriseTicks");
    QTest::newRow("no file") << false << 0 << true << false << 1 << "初級" << 3 << 0;
    QTest::newRow("3, Yes") << true << 3 << true << true << 3 << "上級" << 9 << 30;
    // Refusing gives level 1 but leaves the stored 3 alone, both in savedLevel and in the
    // progress.
    QTest::newRow("3, No") << true << 3 << false << true << 1 << "初級" << 3 << 0;
    QTest::newRow("2, Yes") << true << 2 << true << true << 2 << "中級" << 6 << 20;
    QTest::newRow("4, Yes") << true << 4 << true << true << 4 << "最上級" << 12 << 45;
    QTest::newRow("0, after a game clear") << true << 0 << true << false << 1 << "初級" << 3 << 0;
    QTest::newRow("1") << true << 1 << true << false << 1 << "初級" << 3 << 0;
    QTest::newRow("-1") << true << -1 << true << false << 1 << "初級" << 3 << 0;
    QTest::newRow("5") << true << 5 << true << false << 1 << "初級" << 3 << 0;
    QTest::newRow("256") << true << 256 << true << false << 1 << "初級" << 3 << 0;
    QTest::newRow("32767") << true << 32767 << true << false << 1 << "初級" << 3 << 0;
}

void TitleTest::titleEndStartsAtTheStoredOrTheBeginnerLevel()
{
    QFETCH(bool, hasFile);
    QFETCH(int, stored);
    QFETCH(bool, answer);
    QFETCH(bool, prompted);
    QFETCH(int, level);
    QFETCH(QString, levelName);
    QFETCH(int, pictures);
    QFETCH(int, memoriseTicks);

    TestGame t;
    storeProgress(t, hasFile, stored);
    t.platform.resumeAnswer = answer;
    t.finishTitle();

    QCOMPARE(texts(t.platform.prompts), prompted ? QStringList{text(PromptResume)} : QStringList{});
    QCOMPARE(t.state().level, level);
    // savedLevel holds the raw number read, even one that is not used as a level: 256 stays 256
    // while the level is 1.
    QCOMPARE(t.state().savedLevel, hasFile ? stored : 0);
    QCOMPARE(t.progress.reads, 1);
    QVERIFY(t.progress.writes.empty());
    QCOMPARE(t.progress.stored.has_value(), hasFile);
    if (hasFile)
        QCOMPARE(*t.progress.stored, stored);

    const Controls& c = t.controls();
    QCOMPARE(text(c.lblLevel.caption), levelName);
    QVERIFY(c.lblLevel.shown);

    int shownPanels = 0;
    int shownSlots = 0;
    for (std::size_t i = 0; i < 12; ++i) {
        shownPanels += c.img1[i].shown;
        shownSlots += c.img2[i].shown;
    }
    QCOMPARE(shownPanels, pictures);
    QCOMPARE(shownSlots, pictures);

    if (level == 1) {
        // The beginner board: the top rows as the window was created.
        QVERIFY(c.cmndStart.enabled);
        QVERIFY(!c.cmndCharenge.enabled);
        QVERIFY(!c.cmndKaito.enabled);
        QVERIFY(!t.platform.timerRunning);
        QVERIFY(!t.game.form.timerRunning);
        QCOMPARE(bytes(c.lblMsg.caption), bytes(MsgBeginnerReady));
        QCOMPARE(bytes(c.lblScore.caption), QByteArray(" 0  "));
        QCOMPARE(shownBoard(c), (QStringList{"Img1(0)", "Img1(1)", "Img1(2)", "Img2(0)", "Img2(1)", "Img2(2)",
                                             "Lbl1(0)", "Lbl1(1)", "Lbl1(2)", "Lbl2(0)", "Lbl2(1)", "Lbl2(2)"}));
        for (std::size_t i = 0; i < 3; ++i) {
            QCOMPARE(at(c.img1[i]), at(kHomeColumns[i], 72));
            QCOMPARE(at(c.img2[i]), at(kSlotColumns[i], 72));
            QCOMPARE(at(c.lbl1[i]), at(kHomeColumns[i], 136));
            QCOMPARE(at(c.lbl2[i]), at(kSlotColumns[i], 136));
        }
        // Start waits for the player: later ticks count nothing.
        t.ticks(10);
        // The timer is stopped on this board, so the ten ticks change neither the count nor the
        // drag flag.
        QCOMPARE(t.state().tickCount, 0);
        QVERIFY(!t.state().dragEnabled);
        return;
    }

    // A resumed board is dealt at once and its countdown runs from the title end.
    QCOMPARE(t.state().lastCell, pictures - 1);
    QVERIFY(!c.cmndStart.enabled);
    QVERIFY(c.cmndCharenge.enabled);
    QVERIFY(!c.cmndKaito.enabled);
    QCOMPARE(bytes(c.lblMsg.caption), bytes(MsgMemorize));
    QVERIFY(t.platform.timerRunning);
    QCOMPARE(t.state().tickCount, 0);
    QVERIFY(!t.state().inTitle);
    // Checks both sides of the limit: at level 3, 29 ticks leave dragging off, and the 30th turns
    // it on, stops the timer and clears the count.
    t.ticks(memoriseTicks - 1);
    QCOMPARE(t.state().tickCount, memoriseTicks - 1);
    QVERIFY(!t.state().dragEnabled);
    t.ticks(1);
    QVERIFY(t.state().dragEnabled);
    QVERIFY(!t.platform.timerRunning);
    QCOMPARE(t.state().tickCount, 0);
    QCOMPARE(bytes(c.lblMsg.caption), bytes(MsgPlacePanels));
}

void TitleTest::ticksDuringTheResumePromptDoNothing_data()
{
    QTest::addColumn<bool>("answer");
    QTest::addColumn<int>("level");
    QTest::newRow("Yes") << true << 3;
    QTest::newRow("No") << false << 1;
}

void TitleTest::ticksDuringTheResumePromptDoNothing()
{
    QFETCH(bool, answer);
    QFETCH(int, level);
    TestGame t;
    t.progress.stored = 3;
    t.platform.resumeAnswer = answer;

    // Each starting value differs from the one expected below, so the checks fail if the box never
    // opens and the callback never runs.
    bool timerRunningInBox = true;
    int tickCountInBox = -1;
    QStringList linesInBox;
    bool bannerInBox = false;
    // Runs inside finishTitle while the prompt is still open, so the locals it holds by reference
    // are alive. Its ticks arrive in the middle of the title end.
    t.platform.whileBoxOpen = [&] {
        timerRunningInBox = t.platform.timerRunning;
        t.ticks(3);
        tickCountInBox = t.state().tickCount;
        linesInBox = drawnLines(t.game);
        bannerInBox = t.controls().imgRogo.shown;
    };
    t.finishTitle();

    // One prompt and one read show that the ticks inside the box did not begin the title end a
    // second time.
    QCOMPARE(t.platform.prompts.size(), std::size_t{1});
    QCOMPARE(t.progress.reads, 1);
    QCOMPARE(QList<int>(t.platform.holdsDuringPrompts.begin(), t.platform.holdsDuringPrompts.end()), QList<int>{1});
    QVERIFY(!timerRunningInBox);
    // Still 7: the three extra ticks were not counted, and the reset to 0 comes only after the
    // prompt is answered.
    QCOMPARE(tickCountInBox, 7);
    // The prompt stands over the title screen.
    QCOMPARE(linesInBox, kTitleLines);
    QVERIFY(bannerInBox);

    QCOMPARE(t.state().level, level);
    QVERIFY(!t.state().inTitle);
    QCOMPARE(t.state().tickCount, 0);
    QVERIFY(drawnLines(t.game).isEmpty());
    QVERIFY(!t.controls().imgRogo.shown);
    QCOMPARE(t.game.countdownHolds, 0);
    // After Yes the timer runs for the memorising countdown of level 3; after No the beginner
    // board waits for Start with the timer stopped.
    QCOMPARE(t.platform.timerRunning, level != 1);
}

void TitleTest::titleEndResetsTheLabelsAndCapturesTheCellTable_data()
{
    QTest::addColumn<bool>("hasFile");
    QTest::addColumn<int>("stored");
    QTest::newRow("beginner board") << false << 0;
    QTest::newRow("resumed level 2") << true << 2;
    QTest::newRow("resumed level 3") << true << 3;
    QTest::newRow("resumed level 4") << true << 4;
}

// Checks all twelve cells at every level, although level 2 shows only six, so the table must be
// filled for hidden pictures as well.
void TitleTest::titleEndResetsTheLabelsAndCapturesTheCellTable()
{
    QFETCH(bool, hasFile);
    QFETCH(int, stored);
    TestGame t;
    storeProgress(t, hasFile, stored);
    t.platform.resumeAnswer = true;

    t.finishTitle();

    const Form1State& s = t.state();
    const Controls& c = t.controls();
    QStringList home, answer, expectedHome, expectedAnswer;
    QList<int> slotLabelHeights;
    QStringList slotCaptions, panelCaptions;
    for (std::size_t k = 0; k < 12; ++k) {
        home << at(s.homeX[k], s.homeY[k]);
        answer << at(s.slotX[k], s.slotY[k]);
        expectedHome << at(kHomeColumns[k % 3], kRows[k / 3]);
        expectedAnswer << at(kSlotColumns[k % 3], kRows[k / 3]);
        slotLabelHeights << c.lbl2[k].height;
        slotCaptions << text(c.lbl2[k].caption);
        panelCaptions << text(c.lbl1[k].caption);
    }
    QCOMPARE(home, expectedHome);
    QCOMPARE(answer, expectedAnswer);
    // Parentheses make twelve copies of 25; braces would make a list of the two numbers 12 and 25.
    QCOMPARE(slotLabelHeights, QList<int>(12, 25));
    QCOMPARE(slotCaptions, QStringList(12, QString()));
    // A resumed deal names the panels at once; the beginner board keeps them empty.
    if (!hasFile)
        QCOMPARE(panelCaptions, QStringList(12, QString()));
    QVERIFY(!s.inTitle);
    QVERIFY(c.cmndStart.shown);
    QVERIFY(c.cmndCharenge.shown);
    QVERIFY(c.cmndKaito.shown);
    QVERIFY(c.lblLevel.shown);
    QVERIFY(c.lblScore.shown);
    QVERIFY(c.lblSeikai.shown);
}

// Help is opened after tick 2 and the title carries on from there: one more tick draws the third
// line, and four more make seven, which ends it.
void TitleTest::helpDuringTheTitleShowsTheTopicAndTheTitleGoesOn()
{
    TestGame t("/ゲーム");
    t.ticks(2);
    mnuHelpClick(t.game);
    QCOMPARE(t.platform.helpShown.size(), std::size_t{1});
    QCOMPARE(bytes(t.platform.helpShown[0].first), QByteArray("/ゲーム/Rukimo.html"));
    QCOMPARE(t.platform.helpShown[0].second, 1);
    QVERIFY(t.state().inTitle);
    QCOMPARE(t.state().tickCount, 2);
    QVERIFY(t.platform.timerRunning);

    t.ticks(1);
    QCOMPARE(drawnLines(t.game), kTitleLines.mid(0, 3));
    t.ticks(4);
    QVERIFY(!t.state().inTitle);
    QCOMPARE(t.state().level, 1);
    QVERIFY(t.platform.prompts.empty());
}

// The tests run without an application object. The moc output is included below because the class
// with Q_OBJECT is defined in this source file.
QTEST_APPLESS_MAIN(TitleTest)
#include "title_test.moc"
