#pragma once
// The game's one window. It holds the Game (the rules' model and the ports
// they talk through) but decides nothing itself: it draws the model, turns
// the mouse, timer, buttons, menu and close requests into handler calls,
// and stands for the ports.

#include <QMainWindow>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

#include "core/game.h"
#include "storage/record_store.h"

class QPushButton;
class QSessionManager;

namespace rukimo {

class BoardView;
class HelpWindow;

class GameWindow final : public QMainWindow,
                         TimerPort, PromptPort, TextMeasurePort, HelpPort, ProgramPort {
    Q_OBJECT
public:
    // programDir: native bytes of the directory holding the help file;
    // record: the record.dat the game reads and writes. The random source
    // must outlive the window.
    GameWindow(const std::string& programDir, const RecordPlace& record, RandomSource& random);
    // Keeps record.dat in programDir.
    GameWindow(const std::string& programDir, RandomSource& random);
    ~GameWindow() override;

    Game& game() { return game_; }
    BoardView* board() const { return board_; }
    QPushButton* button(Role role) const;
    HelpWindow* helpWindow() const { return help_.get(); }
    const QTimer& timer() const { return timer_; }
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
    void startTimer() override;
    void stopTimer() override;
    bool askResume(const std::string& text) override;
    SaveAnswer askSave(const std::string& text) override;
    void showError(const std::string& text) override;
    TextSize measure(const std::string& caption, const FontSpec& font) override;
    void showHelp(const std::string& file, int contextNumber) override;
    void endProgram() override;

    // Centres the window with its frame on the available area of its screen.
    void placeOnScreen();
    void beforeModal();
    void sessionEnding(QSessionManager& manager);
    // Brings the buttons in line with the model; the focus follows the game.
    void syncButtons();
    // Every input reaches the rules here: runs one handler, then brings the
    // widgets in line with the model.
    void run(const std::function<void(Game&)>& handler);

    RecordStore record_;
    Game game_;
    QTimer timer_;
    BoardView* board_;
    QPushButton* start_;
    QPushButton* charenge_;
    QPushButton* kaito_;
    std::unique_ptr<HelpWindow> help_;
    bool placed_ = false;  // placed on its first showing
    bool framed_ = false;  // placed knowing the frame's size
};

}  // namespace rukimo
