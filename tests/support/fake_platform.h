#pragma once
// Fakes for every port: they record what the rules asked for and give
// scripted answers, so the rules can be driven without a window.

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/random.h"

namespace rukimo::testing {

// Deterministic draws for many-board tests.
class SeededRandom final : public RandomSource {
public:
    explicit SeededRandom(std::uint64_t seed) : state_(seed) {}
    double uniform() override;
private:
    std::uint64_t state_;
};

// Scripted draws: each queued value is the result wanted from r(n) for its n.
// Once the script runs out, seeded draws follow.
class FixedDraws final : public RandomSource {
public:
    void push(int result, int n);
    double uniform() override;
    bool exhausted() const { return script_.empty(); }
private:
    std::deque<double> script_;
    SeededRandom fallback_{12345};
};

// Stands for record.dat in memory.
struct FakeProgress final : ProgressPort {
    std::optional<std::int16_t> stored;   // nothing: no file
    std::optional<WriteResult> failWith;  // makes every write fail
    std::vector<std::int16_t> writes;
    int reads = 0;
    std::string lastPath;
    ReadResult read(const std::string& path) override;
    WriteResult write(const std::string& path, std::int16_t value) override;
};

struct FakePlatform final : TimerPort, PromptPort, TextMeasurePort, HelpPort, ProgramPort {
    bool timerRunning = false;
    int timerStarts = 0;
    bool resumeAnswer = true;
    SaveAnswer saveAnswer = SaveAnswer::Cancel;
    std::vector<std::string> prompts;  // every box shown, in order
    std::vector<std::string> errors;
    std::vector<int> holdsDuringPrompts;  // countdownHolds seen by each box
    std::vector<std::pair<std::string, int>> helpShown;
    int programEnds = 0;
    Game* game = nullptr;                // to observe the hold while a box is open
    std::function<void()> whileBoxOpen;  // runs inside every box, as a nested event loop would
    int pixelsPerCodePoint = 10;

    void startTimer() override
    {
        timerRunning = true;
        ++timerStarts;
    }
    void stopTimer() override { timerRunning = false; }
    bool askResume(const std::string& text) override;
    SaveAnswer askSave(const std::string& text) override;
    void showError(const std::string& text) override;
    // A monospaced stand-in: pixelsPerCodePoint a code point, 20 px high.
    TextSize measure(const std::string& caption, const FontSpec& font) override;
    void showHelp(const std::string& file, int contextNumber) override;
    void endProgram() override { ++programEnds; }
};

// The ports of a game on these fakes: the platform stands for every port
// but the stored progress and the random source.
Ports portsOnFakes(FakePlatform& platform, FakeProgress& progress, RandomSource& random);

// Loads the game with record.dat in the program directory, as a writable
// program folder has it.
void loadInProgramDir(Game& game, const std::string& programDir, const PlaySettings& settings = {});

// A game on fakes, loaded with a program directory.
struct TestGame {
    FakePlatform platform;
    FakeProgress progress;
    FixedDraws random;
    Game game;

    explicit TestGame(const std::string& programDir = "/game/", const PlaySettings& settings = {});
    TestGame(const TestGame&) = delete;
    TestGame& operator=(const TestGame&) = delete;

    Form& form() { return game.form; }
    Form1State& state() { return game.form.state; }
    Controls& controls() { return game.form.controls; }
    void ticks(int count);
    // Runs the title to its end: the beginner board, or a resumed board.
    void finishTitle();
};

// Level 1 to 4 board, dealt with the given draws (or seeded ones).
void startLevel(TestGame& t, Int16 level);

// That board after the challenge, in the drag phase.
void challengedBoard(TestGame& t, int level);

// A level-2 board in the drag phase where every draw lands on its first
// try: picture i (showing kNames[i]) is named kNames[i + 1] and memorised on
// cell i, so answer slot i stands on answer cell i; picture 1's name stands
// under answer cell 0 and picture 0's under cell 1, the others' under their
// own cells. The panels lie at home in the same order:
//   y = 72:   panel 1 (アイスクリーム), panel 0 (コーヒー), panel 2
//   y = 168:  panel 3, panel 4, panel 5 (目玉焼き)
// and the names stand under the slots as
//   slot 0: サンドウィッチ, slot 1: アイスクリーム, slot 2: ハンバーガー,
//   slot 3: ぶどう,         slot 4: 目玉焼き,       slot 5: アヒル.
// So panel 1 scores on slot 0, panel 0 on slot 1, panel k on slot k.
void twoRowBoard(TestGame& t);

}  // namespace rukimo::testing
