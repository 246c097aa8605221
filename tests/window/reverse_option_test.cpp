// Qt's -reverse asks every window to mirror itself. The board is laid out
// left to right and stays so: the Help menu at the left, the pictures on
// the left and the slots on the right.

#include <QApplication>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <vector>

#include "support/fake_platform.h"
#include "support/temp_program_dir.h"
#include "support/window_fixture.h"
#include "window/application_setup.h"
#include "window/game_window.h"

using namespace rukimo;
using namespace rukimo::testing;

class ReverseOptionTest : public QObject {
    Q_OBJECT
private slots:
    void theWindowIsNotMirrored();
};

void ReverseOptionTest::theWindowIsNotMirrored()
{
    QCOMPARE(QGuiApplication::layoutDirection(), Qt::RightToLeft);  // -reverse took effect
    prepareApplication(*qApp);
    QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);

    WindowFixture f(3);
    QVERIFY(f.open());
    GameWindow& window = f.window();
    QVERIFY(!window.isRightToLeft());
    const QList<QAction*> menu = window.menuBar()->actions();
    QCOMPARE(menu.size(), 1);
    QVERIFY(window.menuBar()->actionGeometry(menu.front()).left() < window.width() / 2);
    QCOMPARE(window.button(Role::CmndStart)->pos(), QPoint(280, 136));
}

int main(int argc, char* argv[])
{
    std::vector<char*> arguments(argv, argv + argc);
    char reverse[] = "-reverse";
    arguments.insert(arguments.begin() + 1, reverse);
    int count = static_cast<int>(arguments.size());
    QApplication app(count, arguments.data());
    ReverseOptionTest test;
    return QTest::qExec(&test, count, arguments.data());
}

#include "reverse_option_test.moc"
