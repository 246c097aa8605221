// With no usable place for record.dat the rules read nothing and write
// nothing, and each save says why, naming the place.

#include <QTest>

#include "core/challenge.h"
#include "core/handlers.h"
#include "core/layout.h"
#include "core/messages.h"
#include "core/display_text.h"
#include "support/board_reading.h"
#include "support/fake_platform.h"
#include "support/text.h"

using namespace rukimo;
using namespace rukimo::testing;

// Lets a row carry the enum value itself. It stands outside the namespaces, as the macro requires.
Q_DECLARE_METATYPE(rukimo::PlaceProblem)

namespace {

// Carries every picture in play onto the slot above its own name.
bool placeEveryPictureRight(TestGame& t)
{
    // True only if the drops succeeded and the answer button is enabled, so a caller may click the
    // answer straight after.
    return placePanels(t.game, scoringDrops(t.game)) && t.controls().cmndKaito.enabled;
}

}  // namespace

// The tests judge by what the game asked of its fake platform and progress store: reads, writes,
// prompts and error texts.
class RecordPlaceTest : public QObject {
    Q_OBJECT
private slots:
    void withNoPlaceTheTitleEndReadsNothing();
    void everySaveSaysWhyThereIsNoPlace_data();
    void everySaveSaysWhyThereIsNoPlace();
};

void RecordPlaceTest::withNoPlaceTheTitleEndReadsNothing()
{
    TestGame t;
    // A stored level other than 1 makes a wrong read visible: it would be counted and could lead
    // to a prompt or to another starting level.
    t.progress.stored = 3;
    // Has to be set before finishTitle, because the end of the title is the moment at which saved
    // progress would be read.
    t.game.form.record = RecordPlace{"~/.local/share/rukimo/record.dat", PlaceProblem::NoHome, {}};
    t.finishTitle();
    QCOMPARE(t.progress.reads, 0);
    QVERIFY(t.platform.prompts.empty());
    QCOMPARE(t.state().level, 1);
}

void RecordPlaceTest::everySaveSaysWhyThereIsNoPlace_data()
{
    QTest::addColumn<PlaceProblem>("problem");
    // Path and blocker are bytes and not QString because a file name need not be valid UTF-8; the
    // reason is text, since it is what the player sees.
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("blocker");
    QTest::addColumn<QString>("reason");
    // Where nothing in particular stands in the way, the blocker is empty and the reason ends with
    // a full stop. Where there is a blocker, the reason ends with a colon and its name.
    QTest::newRow("program folder unknown")
        << PlaceProblem::UnknownProgramDir << QByteArray("record.dat") << QByteArray()
        << "プログラムのフォルダーが分からないため、保存する場所がありません。";
    QTest::newRow("HOME unset") << PlaceProblem::NoHome << QByteArray("~/.local/share/rukimo/record.dat")
                                << QByteArray() << "環境変数 HOME が設定されていないため、保存する場所がありません。";
    QTest::newRow("HOME empty") << PlaceProblem::EmptyHome << QByteArray("~/.local/share/rukimo/record.dat")
                                << QByteArray() << "環境変数 HOME が空のため、保存する場所がありません。";
    // The blocker here is the value of HOME itself, so the player can see what was set.
    QTest::newRow("HOME relative") << PlaceProblem::RelativeHome << QByteArray("~/.local/share/rukimo/record.dat")
                                   << QByteArray("ゆき")
                                   << "環境変数 HOME が絶対パスでないため、保存する場所がありません：ゆき";
    QTest::newRow("a file in the folder's place")
        << PlaceProblem::NotAFolder << QByteArray("/home/ゆき/.local/share/rukimo/record.dat")
        << QByteArray("/home/ゆき/.local/share/rukimo")
        << "フォルダーを作る場所に同じ名前のファイルがあります：/home/ゆき/.local/share/rukimo";
    QTest::newRow("a dangling link") << PlaceProblem::DanglingLink << QByteArray("/d/rukimo/record.dat")
                                     << QByteArray("/d/rukimo")
                                     << "フォルダーへのリンクのリンク先が見つかりません：/d/rukimo";
    // The byte E9 is not valid UTF-8 before a slash or at the end of a name. The expected text
    // shows it as four characters: a backslash, x, E and 9.
    QTest::newRow("no permission, non-UTF-8 name")
        << PlaceProblem::NoPermission << QByteArray("/h\xE9/rukimo/record.dat") << QByteArray("/h\xE9")
        << "フォルダーに書き込む権限がありません：/h\\xE9";
    QTest::newRow("read-only") << PlaceProblem::ReadOnly << QByteArray("/ro/rukimo/record.dat") << QByteArray("/ro")
                               << "読み取り専用の場所です：/ro";
}

void RecordPlaceTest::everySaveSaysWhyThereIsNoPlace()
{
    QFETCH(PlaceProblem, problem);
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, blocker);
    QFETCH(QString, reason);
    TestGame t;
    // Replaced before the level starts, so both attempts to save below meet the same place.
    t.game.form.record = RecordPlace{path.toStdString(), problem, blocker.toStdString()};
    // Names are shown with their undecodable bytes escaped.
    const QString shownPath = text(displayText(path.toStdString()));

    // Closing with Yes: the window stays, and a later close may end without saving.
    startLevel(t, 4);
    t.platform.saveAnswer = SaveAnswer::Yes;
    // False means that the window stays open. The player answered Yes to saving, so ending now
    // would lose the progress without a word.
    QVERIFY(!form1Unload(t.game));
    QCOMPARE(t.platform.errors.size(), std::size_t{1});
    QCOMPARE(text(t.platform.errors[0]),
             "ゲームを保存できませんでした。\r" + shownPath + "\r" + reason +
                 "\rもう一度閉じると、保存をやり直すか、保存せずに終わることができます。");
    QCOMPARE(t.platform.programEnds, 0);

    // Game clear tells the same after its verdict.
    cmndCharengeClick(t.game);
    // Level 4 is the top level, so a board with every picture right clears the game, which is the
    // second occasion for saving. The failed close must have left the game playable for this to
    // work.
    QVERIFY(placeEveryPictureRight(t));
    cmndKaitoClick(t.game);
    QCOMPARE(t.platform.errors.size(), std::size_t{2});
    // Names the path and the reason like the first error but lacks the last line about closing
    // again, because no window is being closed here.
    QCOMPARE(text(t.platform.errors[1]), "進行状況のファイルを更新できませんでした。\r" + shownPath + "\r" + reason);
    // The failed save must not replace the verdict: the player still reads that the game is
    // cleared.
    QCOMPARE(bytes(t.controls().lblMsg.caption), bytes(MsgGameClear));

    // Covers both attempts together: the game neither tried to write nor looked for an old record.
    QVERIFY(t.progress.writes.empty());
    QCOMPARE(t.progress.reads, 0);
}

QTEST_APPLESS_MAIN(RecordPlaceTest)
#include "record_place_test.moc"
