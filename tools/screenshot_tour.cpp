// Plays the real game window through its phases and saves a screenshot of
// each, for the README and for looking at the game as a player does; then
// plays a board with the keys for the focus frame on each kind of place.
// Usage: rukimo_screenshot_tour OUTPUT_DIR [--focus-frames]
// With --focus-frames only the focus frame's pictures are made, named with
// "@2x" where the screen has twice the pixels (QT_SCALE_FACTOR=2).

#include <QApplication>
#include <QDir>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "core/board_relations.h"
#include "storage/progress_location.h"
#include "storage/record_store.h"
#include "support/arrow_keys.h"
#include "support/fake_platform.h"
#include "support/player.h"
#include "window/application_setup.h"
#include "window/board_view.h"
#include "window/game_window.h"
#include "window/help_window.h"

using namespace rukimo;
using rukimo::testing::Player;

namespace {

QString outputDir;

void save(QWidget* widget, const QString& name)
{
    QApplication::processEvents();
    widget->grab().save(outputDir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// A part of a widget, each pixel drawn as a square of factor × factor.
void saveZoom(QWidget* widget, const QRect& area, int factor, const QString& name)
{
    QApplication::processEvents();
    const QImage part = widget->grab(area).toImage();
    part.scaled(part.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation)
        .save(outputDir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// The three buttons with a few pixels of the board around them.
QRect buttonsArea(const GameWindow& window)
{
    QRect area;
    for (Role role : {Role::CmndStart, Role::CmndCharenge, Role::CmndKaito})
        area |= window.button(role)->geometry();
    return area.adjusted(-6, -6, 6, 6);
}

// Saves the next modal box, then presses the given button.
void saveNextBox(const QString& name, QMessageBox::StandardButton answer)
{
    QTimer::singleShot(200, [name, answer] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            save(box, name);
            box->button(answer)->click();
        }
    });
}

// A level-2 board played from the keyboard: the focus frame on a picture,
// on a slot a picture was laid on, and on an empty slot beside it; then a
// picture held by the keys, with the focus on it, on the next picture and
// on an empty slot.
int focusFrameTour(const std::string& programDir)
{
    rukimo::testing::SeededRandom random(20261219);
    RecordStore progress;
    GameWindow window(programDir, besideProgram(programDir), progress, random);
    window.show();
    // Without a window manager nothing activates the window but itself;
    // the focus frame shows only in the active window.
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        return 1;
    const QString suffix = window.devicePixelRatioF() > 1.0 ? QStringLiteral("@2x") : QString();
    Player player(window);
    player.tick(7);
    window.game().form.state.level = 2;
    player.key(Qt::Key_Space);
    player.key(Qt::Key_Space);
    save(&window, QStringLiteral("focus-picture") + suffix);

    // The first picture onto the slot at the top left of the answer grid.
    const Game& game = window.game();
    const ControlId firstSlot = rukimo::boardPlaces(game.form)[3];
    player.key(Qt::Key_Space);
    rukimo::testing::arrowTo(player, game, firstSlot);
    player.key(Qt::Key_Space);
    rukimo::testing::arrowTo(player, game, firstSlot);
    save(&window, QStringLiteral("focus-filled-slot") + suffix);
    player.key(Qt::Key_Right);
    save(&window, QStringLiteral("focus-empty-slot") + suffix);

    player.key(Qt::Key_Home);
    player.key(Qt::Key_Space);
    save(&window, QStringLiteral("key-held-picture") + suffix);
    player.key(Qt::Key_Right);
    save(&window, QStringLiteral("key-held-focus-on-next-picture") + suffix);
    player.key(Qt::Key_End);
    save(&window, QStringLiteral("key-held-over-empty-slot") + suffix);
    return 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    prepareApplication(app);
    if (argc < 2)
        return 2;
    outputDir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(outputDir);

    // A program directory of the tour's own, with the help document from the source tree.
    QTemporaryDir programDir;
    QFile::copy(QStringLiteral(RUKIMO_HELP_DOCUMENT), programDir.filePath(QStringLiteral("Rukimo.html")));
    // Draws of its own, fixed, so that the same build makes the same pictures.
    rukimo::testing::SeededRandom random(20261218);
    const std::string programBytes = QFile::encodeName(programDir.path()).toStdString();
    if (argc > 2 && QByteArray(argv[2]) == "--focus-frames")
        return focusFrameTour(programBytes);
    RecordStore progress;
    GameWindow window(programBytes, besideProgram(programBytes), progress, random);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    Player player(window);

    player.tick();
    save(&window, QStringLiteral("title-1"));
    player.tick(3);
    save(&window, QStringLiteral("title-4"));
    player.tick(3);
    save(&window, QStringLiteral("beginner-board"));

    player.press(Role::CmndStart);
    player.memorise();
    save(&window, QStringLiteral("memorise-level-1"));
    player.press(Role::CmndCharenge);
    save(&window, QStringLiteral("challenge-level-1"));

    // A drag in progress: pressed, moved, not yet released.
    const auto& memorised = window.game().form.controls;
    int firstPanel = 0;
    while (!memorised.img1[static_cast<std::size_t>(firstPanel)].shown)
        ++firstPanel;
    QTest::mousePress(window.board(), Qt::LeftButton, {}, player.centreOfPanel(firstPanel));
    QTest::mouseMove(window.board(), QPoint(300, 330));
    QTest::mouseMove(window.board(), QPoint(320, 340));
    save(&window, QStringLiteral("drag-in-progress"));
    QTest::mouseRelease(window.board(), Qt::LeftButton, {}, QPoint(320, 340));

    player.placeAll(true);
    save(&window, QStringLiteral("answer-grid-full"));
    player.press(Role::CmndKaito);
    save(&window, QStringLiteral("result-missed"));

    // The top level, played to game clear.
    window.game().form.state.level = 4;
    player.press(Role::CmndStart);
    player.memorise();
    save(&window, QStringLiteral("memorise-level-4"));
    saveZoom(window.board(), buttonsArea(window), 4, QStringLiteral("disabled-buttons-zoom"));
    player.press(Role::CmndCharenge);
    player.placeAll();
    player.press(Role::CmndKaito);
    save(&window, QStringLiteral("game-clear"));

    window.game().form.state.level = 3;
    saveNextBox(QStringLiteral("save-prompt"), QMessageBox::Cancel);
    window.close();

    QMetaObject::invokeMethod(&window, [&window] {
        for (QAction* action : window.menuBar()->actions())
            action->trigger();
    });
    QApplication::processEvents();
    if (window.helpWindow())
        save(window.helpWindow(), QStringLiteral("help-window"));
    return focusFrameTour(programBytes);
}
