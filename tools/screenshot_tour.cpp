// Plays the real game window through its phases and saves a screenshot of
// each, for the README and for looking at the game as a player does.
// Usage: rukimo_screenshot_tour OUTPUT_DIR

#include <QApplication>
#include <QDir>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "storage/progress_location.h"
#include "storage/record_store.h"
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
    return 0;
}
