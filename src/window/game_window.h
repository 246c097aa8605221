#pragma once
// The game's one window. It holds the Game (the rules' model and the ports
// they talk through), draws the model, turns the mouse, keys, timer,
// buttons, menu and close requests into handler calls, and holds the small
// objects that stand for the ports. The rules decide what an input means;
// the window decides only how inputs arrive: a close request that comes
// while a handler waits in a prompt waits for it to end, the focus leaves a
// button the rules disabled, and a drag that loses the mouse is cancelled.

#include <QMainWindow>
#include <QTimer>
#include <functional>
#include <string>

#include "core/game.h"
#include "window/held_keys.h"
#include "window/window_ports.h"

class QPushButton;
class QSessionManager;

namespace rukimo {

class BoardView;
class HelpWindow;

class GameWindow final : public QMainWindow {
    Q_OBJECT
public:
    // programDir: native bytes of the directory holding the help file;
    // record: the record.dat the game reads and writes through progress;
    // settings: how the player asked to play.
    // The progress store and the random source must outlive the window.
    GameWindow(const std::string& programDir, const RecordPlace& record, ProgressPort& progress, RandomSource& random,
               const PlaySettings& settings = {});
    ~GameWindow() override;

    Game& game() { return game_; }
    BoardView* board() const { return board_; }
    QPushButton* button(Role role) const;
    HelpWindow* helpWindow() const { return help_.window(); }
    const QTimer& timer() const { return timer_.timer(); }
    // Brings every widget in line with the model.
    void refresh();
    // One tick of Timer1, as its timeout delivers it.
    void deliverTick();

signals:
    void programEnded();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    // Centres the window with its frame on the available area of its screen.
    void placeOnScreen();
    void beforeModal();
    void endProgram();
    void sessionEnding(QSessionManager& manager);
    // Brings the buttons in line with the model; the focus follows the game.
    void syncButtons();
    // Every input reaches the rules here: runs one handler, then brings the
    // widgets in line with the model.
    void run(const std::function<void(Game&)>& handler);

    HeldKeys heldKeys_;  // on the buttons, the boxes and the board alike
    WindowTimer timer_;
    WindowPrompts prompts_;
    CaptionMeasure measure_;
    WindowHelp help_;
    ProgramEnd programEnd_;
    Game game_;
    BoardView* board_;
    QPushButton* start_;
    QPushButton* charenge_;
    QPushButton* kaito_;
    bool placed_ = false;        // placed on its first showing
    bool framed_ = false;        // placed knowing the frame's size
    bool inHandler_ = false;     // a handler runs, perhaps inside a prompt
    bool closeWaiting_ = false;  // a close came while it ran
};

}  // namespace rukimo
