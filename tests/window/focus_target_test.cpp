// Where the focus goes among Start, Answer and Challenge (in that focus
// order) when a handler changes which of them can be pressed. A state is
// written as three marks in focus order: x pressable, . not.

#include <QTest>

#include "window/focus_target.h"

using namespace rukimo;

namespace {

// Reads exactly the first three characters, unchecked, so marks must hold at least three. Anything
// but x counts as not pressable: ".xx" gives {false, true, true}.
ButtonStates states(const char* marks)
{
    return {marks[0] == 'x', marks[1] == 'x', marks[2] == 'x'};
}

// As focused, none of the three has the focus; as target, none is to get it. The other values are
// positions in the marks.
constexpr int kNone = -1;
constexpr int kStart = 0;
constexpr int kAnswer = 1;
constexpr int kChallenge = 2;

}  // namespace

class FocusTargetTest : public QObject {
    Q_OBJECT
private slots:
    void theFocusFollowsWhatCanBePressed_data();
    void theFocusFollowsWhatCanBePressed();
};

void FocusTargetTest::theFocusFollowsWhatCanBePressed_data()
{
    // QFETCH looks these up by name and type, so a change here must be matched in the test
    // function.
    QTest::addColumn<int>("focused");
    QTest::addColumn<QByteArray>("was");
    QTest::addColumn<QByteArray>("now");
    QTest::addColumn<int>("target");

    QTest::newRow("a focused button still pressable keeps it")
        << kAnswer << QByteArray("xx.") << QByteArray("xx.") << kAnswer;
    QTest::newRow("the deal hands Start's focus on to Challenge")
        << kStart << QByteArray("x..") << QByteArray("..x") << kChallenge;
    QTest::newRow("the next pressable one, not a later one")
        << kStart << QByteArray("x..") << QByteArray(".xx") << kAnswer;
    QTest::newRow("the answer hands its focus round to Start")
        << kAnswer << QByteArray(".x.") << QByteArray("x..") << kStart;
    // Going on from 2 wraps to 0 before 1, so Start wins; a search backwards would find Answer.
    QTest::newRow("from Challenge round to Start before Answer")
        << kChallenge << QByteArray("..x") << QByteArray("xx.") << kStart;
    QTest::newRow("the challenge leaves nothing to focus")
        << kChallenge << QByteArray("..x") << QByteArray("...") << kNone;
    QTest::newRow("unfocused: Start appears at the beginner board")
        << kNone << QByteArray("...") << QByteArray("x..") << kStart;
    // Only mark 1 turns from . to x. Taking simply the first pressable button would wrongly give
    // Start.
    QTest::newRow("unfocused: Answer, newly pressable, before Start, pressable all along")
        << kNone << QByteArray("x..") << QByteArray("xx.") << kAnswer;
    QTest::newRow("unfocused: of two newly pressable, the first in order")
        << kNone << QByteArray("...") << QByteArray(".xx") << kAnswer;
    // Challenge can be pressed but could before too, so being pressable is not enough to draw the
    // focus.
    QTest::newRow("unfocused: nothing new takes no focus")
        << kNone << QByteArray("..x") << QByteArray("..x") << kNone;
    QTest::newRow("unfocused: nothing pressable") << kNone << QByteArray("x..") << QByteArray("...") << kNone;
}

void FocusTargetTest::theFocusFollowsWhatCanBePressed()
{
    QFETCH(int, focused);
    QFETCH(QByteArray, was);
    QFETCH(QByteArray, now);
    QFETCH(int, target);
    QCOMPARE(focusTarget(focused, states(was.constData()), states(now.constData())), target);
}

// Only plain values are compared, so no application object is needed.
QTEST_APPLESS_MAIN(FocusTargetTest)
#include "focus_target_test.moc"
