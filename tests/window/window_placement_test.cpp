// Where the window opens, on the screen the platform was started with
// (CTest runs this on screens of 480 x 360, 640 x 480 and 1600 x 1200):
// centred with its frame, and never with its title bar off the screen.

#include <QScreen>
#include <QTest>

#include "support/fake_platform.h"
#include "support/temp_program_dir.h"
#include "support/window_fixture.h"
#include "window/application_setup.h"
#include "window/game_window.h"

using namespace rukimo;
using namespace rukimo::testing;

class WindowPlacementTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void theWindowOpensCentredWithItsFrameAndItsTitleBarOnScreen();
};

void WindowPlacementTest::initTestCase()
{
    prepareApplication(*qApp);
}

void WindowPlacementTest::theWindowOpensCentredWithItsFrameAndItsTitleBarOnScreen()
{
    WindowFixture f(3);
    QVERIFY(f.open());
    GameWindow& window = f.window();

    const QRect area = window.screen()->availableGeometry();
    const QRect frame = window.frameGeometry();
    qInfo("screen %dx%d, frame %d,%d %dx%d, client %d,%d %dx%d", area.width(), area.height(), frame.x(), frame.y(),
          frame.width(), frame.height(), window.geometry().x(), window.geometry().y(), window.width(),
          window.height());
    QVERIFY2(frame.size() != window.size(), "the platform drew no frame; nothing to check");
    if (frame.width() <= area.width())
        QVERIFY(qAbs(frame.center().x() - area.center().x()) <= 1);
    else
        QCOMPARE(frame.left(), area.left());
    if (frame.height() <= area.height())
        QVERIFY(qAbs(frame.center().y() - area.center().y()) <= 1);
    else
        QCOMPARE(frame.top(), area.top());
    QVERIFY(area.contains(frame.topLeft()));
}

QTEST_MAIN(WindowPlacementTest)
#include "window_placement_test.moc"
