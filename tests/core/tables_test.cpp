/*
 * Pins down the fixed data of the game: the level table, the messages and captions, the score text
 * and the order of the picture names. The tests call lookup and formatting functions and need no
 * running game. Expected texts are written out in full instead of being built from the constants,
 * so a changed character in the catalogue fails here. Messages are compared as bytes where control
 * characters matter and as QString elsewhere.
 */
#include <QTest>

#include "core/challenge.h"
#include "core/level_table.h"
#include "core/messages.h"

using namespace rukimo;

class TablesTest : public QObject {
    Q_OBJECT
private slots:
    void levelTableRows_data();
    void levelTableRows();
    void levelsOutsideTheTableHaveNoRowAndNoMemoriseTime_data();
    void levelsOutsideTheTableHaveNoRowAndNoMemoriseTime();
    void catalogueTextsAreExact_data();
    void catalogueTextsAreExact();
    void twoPartTextsHoldOneCarriageReturnAndNoLineFeed_data();
    void twoPartTextsHoldOneCarriageReturnAndNoLineFeed();
    void levelClearedNamesBothLevels_data();
    void levelClearedNamesBothLevels();
    void scoreTextPutsASpaceBeforeEachNumberAndOneAtTheEnd_data();
    void scoreTextPutsASpaceBeforeEachNumberAndOneAtTheEnd();
    void namesFollowThePictures();
};

void TablesTest::levelTableRows_data()
{
    QTest::addColumn<int>("level");
    // Counted from zero, so level n ends at cell 3n - 1: level 2 has cells 0 to 5, six in all.
    QTest::addColumn<int>("lastCell");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("next");
    QTest::newRow("beginner") << 1 << 2 << 5 << "初級"
                              << "中級";
    QTest::newRow("intermediate") << 2 << 5 << 20 << "中級"
                                  << "上級";
    QTest::newRow("advanced") << 3 << 8 << 30 << "上級"
                              << "最上級";
    // No level follows the top one, so its next name is empty.
    QTest::newRow("top") << 4 << 11 << 45 << "最上級"
                         << "";
}

void TablesTest::levelTableRows()
{
    QFETCH(int, level);
    QFETCH(int, lastCell);
    QFETCH(int, seconds);
    QFETCH(QString, name);
    QFETCH(QString, next);
    const auto row = LevelTable(static_cast<Int16>(level));
    // Stops the test before the optional is read, since reading an empty one is undefined.
    QVERIFY(row.has_value());
    QCOMPARE(row->lastCell, lastCell);
    QCOMPARE(row->memoriseSeconds, seconds);
    // The names are views with a length and need not end in a zero byte, so the size is passed
    // along.
    QCOMPARE(QString::fromUtf8(row->name.data(), static_cast<qsizetype>(row->name.size())), name);
    QCOMPARE(QString::fromUtf8(row->nextName.data(), static_cast<qsizetype>(row->nextName.size())), next);
    // memoriseLimit has to agree with the table, or a level would run for a different time than
    // its row says.
    QCOMPARE(memoriseLimit(static_cast<Int16>(level)), seconds);
}

void TablesTest::levelsOutsideTheTableHaveNoRowAndNoMemoriseTime_data()
{
    // Each value fits into an Int16, the last one just barely, so the casts in the test pass it on
    // unchanged.
    QTest::addColumn<int>("level");
    QTest::newRow("zero, during the title") << 0;
    QTest::newRow("negative") << -1;
    QTest::newRow("five") << 5;
    QTest::newRow("256") << 256;
    QTest::newRow("largest") << 32767;
}

void TablesTest::levelsOutsideTheTableHaveNoRowAndNoMemoriseTime()
{
    QFETCH(int, level);
    QVERIFY(!LevelTable(static_cast<Int16>(level)).has_value());
    // A level without a row gives 0 seconds, so a caller can ask for the limit without checking
    // the level first.
    QCOMPARE(memoriseLimit(static_cast<Int16>(level)), 0);
}

void TablesTest::catalogueTextsAreExact_data()
{
    QTest::addColumn<QByteArray>("actual");
    QTest::addColumn<QByteArray>("expected");
    // Takes the length from the view, so a zero byte inside a text would be kept and show up as a
    // difference.
    const auto bytes = [](std::string_view s) { return QByteArray(s.data(), static_cast<qsizetype>(s.size())); };
    QTest::newRow("MsgBeginnerReady") << bytes(MsgBeginnerReady)
                                      << QByteArray("初級問題です。\rスタートボタンを押して下さい。");
    QTest::newRow("MsgMemorize") << bytes(MsgMemorize)
                                 << QByteArray("次のように名前がつきました。しっかり記憶して下さい。\r"
                                               "よろしければ「チャレンジ」ボタンを押して下さい。");
    QTest::newRow("MsgPlacePanels") << bytes(MsgPlacePanels)
                                    << QByteArray("ドラッグ＆ドロップで、正しい位置へパネルを移動して下さい。");
    QTest::newRow("MsgAllPlaced") << bytes(MsgAllPlaced)
                                  << QByteArray("これでよければ、「解答」ボタンを押して下さい。");
    QTest::newRow("MsgMissed") << bytes(MsgMissed)
                               << QByteArray("残念！！\rスタートボタンを押せばゲームを再開します。");
    QTest::newRow("MsgGameClear") << bytes(MsgGameClear)
                                  << QByteArray("ＧＡＭＥ　ＣＬＥＡＲ！！\rあなたは記憶の天才です！！");
    QTest::newRow("PromptResume") << bytes(PromptResume) << QByteArray("前回の続きからゲームを始めますか？");
    QTest::newRow("PromptSave") << bytes(PromptSave)
                                << QByteArray("ゲームを保存しますか？\r以前のデータに上書きされます。");
    QTest::newRow("title") << bytes(kTitle) << QByteArray("ルキモ");
    QTest::newRow("start") << bytes(kStartCaption) << QByteArray("スタート");
    QTest::newRow("restart") << bytes(kRestartCaption) << QByteArray("最初から");
    // Has no space in front, unlike the texts that scoreText makes, so the two forms must not be
    // merged.
    QTest::newRow("score at a deal") << bytes(kScoreAtDeal) << QByteArray("0 ");
}

void TablesTest::catalogueTextsAreExact()
{
    QFETCH(QByteArray, actual);
    QFETCH(QByteArray, expected);
    // Compared as spaced hex so that a failure shows the bytes. Differences that are hard to see
    // in print, such as a full-width space or a carriage return, then become plain.
    QCOMPARE(actual.toHex(' '), expected.toHex(' '));
}

void TablesTest::twoPartTextsHoldOneCarriageReturnAndNoLineFeed_data()
{
    QTest::addColumn<QByteArray>("text");
    const auto bytes = [](std::string_view s) { return QByteArray(s.data(), static_cast<qsizetype>(s.size())); };
    QTest::newRow("MsgBeginnerReady") << bytes(MsgBeginnerReady);
    QTest::newRow("MsgMemorize") << bytes(MsgMemorize);
    QTest::newRow("MsgMissed") << bytes(MsgMissed);
    QTest::newRow("MsgGameClear") << bytes(MsgGameClear);
    QTest::newRow("PromptSave") << bytes(PromptSave);
    // This text is put together by a function, so it is checked with sample names in place.
    QTest::newRow("MsgLevelCleared") << QByteArray::fromStdString(MsgLevelCleared("初級", "中級"));
}

void TablesTest::twoPartTextsHoldOneCarriageReturnAndNoLineFeed()
{
    QFETCH(QByteArray, text);
    // The carriage return alone parts the two halves. A line feed beside it, as in a Windows line
    // ending, would fail the second check.
    QCOMPARE(text.count('\r'), 1);
    QCOMPARE(text.count('\n'), 0);
}

void TablesTest::levelClearedNamesBothLevels_data()
{
    // Level 4 has no row because it has no next level to name; clearing it shows MsgGameClear.
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("expected");
    QTest::newRow("after level 1") << 1 << "おめでとう！！初級突破！！\r次は中級です。スタートボタンを押して下さい。";
    QTest::newRow("after level 2") << 2 << "おめでとう！！中級突破！！\r次は上級です。スタートボタンを押して下さい。";
    QTest::newRow("after level 3") << 3
                                   << "おめでとう！！上級突破！！\r次は最上級です。スタートボタンを押して下さい。";
}

void TablesTest::levelClearedNamesBothLevels()
{
    QFETCH(int, level);
    QFETCH(QString, expected);
    const auto row = LevelTable(static_cast<Int16>(level));
    // The row is read without a check because the data uses only levels 1 to 3, which
    // levelTableRows shows to exist.
    QCOMPARE(QString::fromStdString(MsgLevelCleared(row->name, row->nextName)), expected);
}

void TablesTest::scoreTextPutsASpaceBeforeEachNumberAndOneAtTheEnd_data()
{
    QTest::addColumn<int>("score");
    QTest::addColumn<int>("outOf");
    QTest::addColumn<QString>("expected");
    QTest::newRow("2 of 3") << 2 << 3 << " 2/ 3 ";
    QTest::newRow("0 of 6") << 0 << 6 << " 0/ 6 ";
    // The space is a fixed part of the text and not padding to a width: a number with two digits
    // still gets one in front, just like the 2 in \" 2/ 3 \".
    QTest::newRow("12 of 12") << 12 << 12 << " 12/ 12 ";
}

void TablesTest::scoreTextPutsASpaceBeforeEachNumberAndOneAtTheEnd()
{
    QFETCH(int, score);
    QFETCH(int, outOf);
    QFETCH(QString, expected);
    QCOMPARE(QString::fromStdString(scoreText(score, outOf)), expected);
}

void TablesTest::namesFollowThePictures()
{
    // The position in this list is the picture's number, so coffee is picture 0 and the lion
    // picture 11. Swapping two names would put wrong names under the pictures without any other
    // text changing.
    const QStringList expected{"コーヒー", "アイスクリーム", "サンドウィッチ", "ハンバーガー",
                               "ぶどう",   "目玉焼き",       "アヒル",         "亀",
                               "キリン",   "サル",           "ペンギン",       "ライオン"};
    QStringList actual;
    for (std::string_view name : kNames)
        actual << QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    // Comparing whole lists checks the length as well, so a missing or an added name fails too.
    QCOMPARE(actual, expected);
}

QTEST_APPLESS_MAIN(TablesTest)
#include "tables_test.moc"
