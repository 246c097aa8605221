#include <QFile>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include "support/box_answerer.h"
#include "support/fake_platform.h"
#include "support/player.h"
#include "support/temp_program_dir.h"
#include "support/window_fixture.h"
#include "window/application_setup.h"
#include "window/game_window.h"
#include "window/help_window.h"

using namespace rukimo;
using namespace rukimo::testing;

namespace {

// Past the title, so the save prompt answers for a board.
struct Fixture : WindowFixture {
    Fixture() : WindowFixture(5) {}
    QString record() { return dir().file(QStringLiteral("record.dat")); }
};

}  // namespace

class ClosingWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void closingAtLevelThreeAsksAndActsOnTheAnswer_data();
    void closingAtLevelThreeAsksAndActsOnTheAnswer();
    void closingAtLevelOneEndsAtOnce();
    void aCloseAsTheResumeQuestionIsAnsweredAsksToSave();
    void aRefusedSaveSaysSoAndKeepsTheWindowOpen();
    void theCountdownWaitsWhileTheSavePromptIsOpen();
    void helpOpensAtItsTopicAndTheGameGoesOn();
    void aMissingHelpFileIsReportedInTheHelpWindow();
    void endingTheProgramClosesTheHelpWindowToo();
};

void ClosingWindowTest::initTestCase()
{
    prepareApplication(*qApp);
}

void ClosingWindowTest::closingAtLevelThreeAsksAndActsOnTheAnswer_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<bool>("ends");
    QTest::addColumn<QByteArray>("stored");
    // The length is passed because the zero byte would otherwise end the literal. Saving level 3
    // over 02 00 07 must give 03 00 07: the level goes into the first two bytes, low byte first,
    // and the trailing 07 survives, so a save that cut the file short would fail here.
    QTest::newRow("yes") << QMessageBox::Yes << true << QByteArray("\x03\x00\x07", 3);
    QTest::newRow("no") << QMessageBox::No << true << QByteArray("\x02\x00\x07", 3);
    QTest::newRow("cancel") << QMessageBox::Cancel << false << QByteArray("\x02\x00\x07", 3);
}

void ClosingWindowTest::closingAtLevelThreeAsksAndActsOnTheAnswer()
{
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(bool, ends);
    QFETCH(QByteArray, stored);
    Fixture f;
    QVERIFY(f.openPastTitle());
    // An older record with level 2 lies there beforehand, so that a skipped save can be told from
    // one that happened.
    QVERIFY(writeBytes(f.record(), QByteArray("\x02\x00\x07", 3)));
    f.state().level = 3;
    QSignalSpy ended(&f.window(), &GameWindow::programEnded);
    BoxAnswerer answerer({answer});
    f.window().close();

    QCOMPARE(answerer.seen().size(), 1u);
    const SeenBox& box = answerer.seen().front();
    QCOMPARE(box.title, QStringLiteral("ルキモ"));
    QCOMPARE(box.text, QStringLiteral("ゲームを保存しますか？\n以前のデータに上書きされます。"));
    QCOMPARE(box.icon, QMessageBox::Question);
    QCOMPARE(box.buttons.size(), 3);
    for (const char* caption : {"はい", "いいえ", "キャンセル"})
        QVERIFY(box.buttons.contains(QString::fromUtf8(caption)));
    QCOMPARE(box.defaultButton, QStringLiteral("はい"));

    QCOMPARE(ended.count(), ends ? 1 : 0);
    QCOMPARE(f.window().isVisible(), !ends);
    QCOMPARE(readBytes(f.record()), stored);
    // A cancelled close must leave nothing behind: the level stands, the next close asks again,
    // and the signal count reaches 1 only with that second answer.
    if (!ends) {
        QCOMPARE(f.state().level, 3);
        BoxAnswerer again({QMessageBox::No});
        f.window().close();
        QCOMPARE(again.seen().size(), 1u);
        QCOMPARE(ended.count(), 1);
    }
}

void ClosingWindowTest::closingAtLevelOneEndsAtOnce()
{
    Fixture f;
    QVERIFY(f.openPastTitle());
    QSignalSpy ended(&f.window(), &GameWindow::programEnded);
    BoxAnswerer answerer({QMessageBox::Yes});
    // A prompt would open, and be answered, inside close().
    f.window().close();
    QCOMPARE(answerer.seen().size(), 0u);
    QCOMPARE(ended.count(), 1);
    QVERIFY(!f.window().isVisible());
    // No record existed before, so a file here would mean that level 1 had been saved without
    // asking.
    QVERIFY(!QFile::exists(f.record()));
}

void ClosingWindowTest::aCloseAsTheResumeQuestionIsAnsweredAsksToSave()
{
    Fixture f;
    QVERIFY(writeBytes(f.record(), QByteArray("\x02\x00", 2)));
    QVERIFY(f.open());
    QSignalSpy ended(&f.window(), &GameWindow::programEnded);
    // はい to the resume question, and the close request right behind it,
    // before the question has returned to the title's end.
    QStringList asked;
    QPointer<QMessageBox> last;
    QTimer answerer;
    answerer.setInterval(5);
    connect(&answerer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || box == last)
            return;
        last = box;
        asked << box->text();
        if (asked.size() == 1) {
            box->button(QMessageBox::Yes)->click();
            f.window().close();
        } else {
            box->button(QMessageBox::Cancel)->click();
        }
    });
    answerer.start();
    f.player().tick(kTitleEndTick);
    QVERIFY(QTest::qWaitFor([&asked] { return asked.size() == 2; }));
    QCOMPARE(asked.size(), 2);
    QCOMPARE(asked.back(), QStringLiteral("ゲームを保存しますか？\n以前のデータに上書きされます。"));
    QCOMPARE(f.state().level, 2);
    QCOMPARE(ended.count(), 0);
    QVERIFY(f.window().isVisible());
    // The close was carried out and refused: the next inputs ask nothing.
    f.player().tick();
    f.player().press(Role::CmndCharenge);
    QVERIFY(f.state().dragEnabled);
    QCOMPARE(asked.size(), 2);
    QVERIFY(f.window().isVisible());
}

void ClosingWindowTest::aRefusedSaveSaysSoAndKeepsTheWindowOpen()
{
    Fixture f;
    QVERIFY(f.openPastTitle());
    // Opening /dev/full for writing succeeds on Linux, but writes to it fail as if the disk were
    // full. The link puts that failure exactly where the record is written.
    QVERIFY(QFile::link(QStringLiteral("/dev/full"), f.record()));
    f.state().level = 2;
    QSignalSpy ended(&f.window(), &GameWindow::programEnded);
    // Two answers are queued: Yes to the save prompt, then Ok to the error box that must follow
    // it.
    BoxAnswerer answerer({QMessageBox::Yes, QMessageBox::Ok});
    f.window().close();
    QCOMPARE(answerer.seen().size(), 2u);
    const SeenBox& error = answerer.seen()[1];
    QCOMPARE(error.title, QStringLiteral("ルキモ"));
    QVERIFY(error.text.startsWith(QStringLiteral("ゲームを保存できませんでした。")));
    QVERIFY(error.text.contains(f.record()));
    QCOMPARE(error.icon, QMessageBox::Warning);
    QCOMPARE(ended.count(), 0);
    QVERIFY(f.window().isVisible());
    // The link itself must still be there. A save that put a new file in place of the record would
    // have removed it.
    QCOMPARE(QFile::symLinkTarget(f.record()), QStringLiteral("/dev/full"));
    QCOMPARE(f.state().level, 2);
}

void ClosingWindowTest::theCountdownWaitsWhileTheSavePromptIsOpen()
{
    Fixture f;
    QVERIFY(f.openPastTitle());
    f.state().level = 2;
    f.player().press(Role::CmndStart);
    f.player().tick(18);
    // The callback delivers five ticks while the prompt is open. If they counted, tickCount would
    // be 23 and the drag phase would already have begun.
    BoxAnswerer answerer({QMessageBox::Cancel}, [&f] { f.player().tick(5); });
    f.window().close();
    QCOMPARE(answerer.seen().size(), 1u);
    QCOMPARE(f.state().tickCount, 18);
    QVERIFY(!f.state().dragEnabled);
    // The window's timer keeps running during the prompt; the ticks are what must have no effect.
    QVERIFY(f.window().timer().isActive());
    // Two more ticks bring the count from 18 to 20, enough to start the drag phase.
    f.player().tick(2);
    QVERIFY(f.state().dragEnabled);
}

void ClosingWindowTest::helpOpensAtItsTopicAndTheGameGoesOn()
{
    WindowFixture f(1);
    QVERIFY(QFile::copy(QStringLiteral(RUKIMO_HELP_DOCUMENT), f.dir().file(QStringLiteral("Rukimo.html"))));
    QVERIFY(f.open());
    GameWindow& window = f.window();
    window.deliverTick();
    window.menuBar()->actions().front()->trigger();
    HelpWindow* help = window.helpWindow();
    QVERIFY(help && help->isVisible());
    QCOMPARE(help->windowTitle(), QStringLiteral("ルキモ ヘルプ"));
    QCOMPARE(help->browser()->source().fragment(), QStringLiteral("context-1"));
    QVERIFY(help->browser()->toPlainText().contains(QStringLiteral("遊び方")));
    // With the tick before the menu was used this makes seven, enough to leave the title. The help
    // window must not hold the game up.
    for (int i = 0; i < 6; ++i)
        window.deliverTick();
    QVERIFY(!window.game().form.state.inTitle);
}

void ClosingWindowTest::aMissingHelpFileIsReportedInTheHelpWindow()
{
    Fixture f;
    QVERIFY(f.openPastTitle());
    f.window().menuBar()->actions().front()->trigger();
    HelpWindow* help = f.window().helpWindow();
    QVERIFY(help && help->isVisible());
    const QString shown = help->browser()->toPlainText();
    QVERIFY(shown.contains(QStringLiteral("ヘルプファイル")));
    QVERIFY(shown.contains(f.dir().file(QStringLiteral("Rukimo.html"))));
    // The report stands in the help window's own text, so no message box may be blocking the game.
    QVERIFY(QApplication::activeModalWidget() == nullptr);
}

void ClosingWindowTest::endingTheProgramClosesTheHelpWindowToo()
{
    Fixture f;
    QVERIFY(f.openPastTitle());
    f.window().menuBar()->actions().front()->trigger();
    QVERIFY(f.window().helpWindow()->isVisible());
    f.window().close();
    QVERIFY(!f.window().helpWindow()->isVisible());
    QVERIFY(!f.window().timer().isActive());
    // Ticks that still arrive after the end must do no harm, and the game must stay ended.
    f.player().tick(3);
    QVERIFY(f.window().game().ended);
}

QTEST_MAIN(ClosingWindowTest)
#include "closing_window_test.moc"
