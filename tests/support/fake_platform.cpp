#include "support/fake_platform.h"

#include "core/deal.h"
#include "core/handlers.h"
#include "core/title.h"

namespace rukimo::testing {

double SeededRandom::uniform()
{
    state_ += 0x9e3779b97f4a7c15ULL;
    return unitInterval(mix64(state_));
}

void FixedDraws::push(int result, int n)
{
    // Aims at the middle of the result's share of the unit interval, away from rounding at its
    // edges: push(3, 6) stores 3.5/6, about 0.583, which times 6 is 3.5 and truncates to 3.
    script_.push_back((result + 0.5) / n);
}

double FixedDraws::uniform()
{
    if (script_.empty())
        return fallback_.uniform();
    const double u = script_.front();
    script_.pop_front();
    return u;
}

ReadResult FakeProgress::read(const std::string& path)
{
    ++reads;
    lastPath = path;
    if (!stored)
        return {};
    return {true, *stored};
}

WriteResult FakeProgress::write(const std::string& path, std::int16_t value)
{
    lastPath = path;
    // A failed write still notes the path but leaves both the list of writes and the stored value
    // as they were.
    if (failWith)
        return *failWith;
    writes.push_back(value);
    stored = value;
    return {};
}

bool FakePlatform::askResume(const std::string& text)
{
    prompts.push_back(text);
    // Taken before the callback runs, so it shows the hold as the box opened; -1 means no game was
    // attached.
    holdsDuringPrompts.push_back(game ? game->countdownHolds : -1);
    if (whileBoxOpen)
        whileBoxOpen();
    // Read after the callback, which may therefore still change the answer.
    return resumeAnswer;
}

SaveAnswer FakePlatform::askSave(const std::string& text)
{
    prompts.push_back(text);
    holdsDuringPrompts.push_back(game ? game->countdownHolds : -1);
    if (whileBoxOpen)
        whileBoxOpen();
    return saveAnswer;
}

void FakePlatform::showError(const std::string& text)
{
    errors.push_back(text);
    holdsDuringPrompts.push_back(game ? game->countdownHolds : -1);
    if (whileBoxOpen)
        whileBoxOpen();
}

TextSize FakePlatform::measure(const std::string& caption, const FontSpec&)
{
    int codePoints = 0;
    for (const char ch : caption)
        codePoints += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
    return {pixelsPerCodePoint * codePoints, 20};
}

void FakePlatform::showHelp(const std::string& file, int contextNumber)
{
    helpShown.emplace_back(file, contextNumber);
}

Ports portsOnFakes(FakePlatform& platform, FakeProgress& progress, RandomSource& random)
{
    return Ports{platform, platform, progress, platform, platform, platform, random};
}

void loadInProgramDir(Game& game, const std::string& programDir, const PlaySettings& settings)
{
    std::string folder = programDir;
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    form1Load(game, programDir, RecordPlace{folder + "record.dat", PlaceProblem::None, {}}, settings);
}

TestGame::TestGame(const std::string& programDir, const PlaySettings& settings)
    : game(makeGame(portsOnFakes(platform, progress, random)))
{
    platform.game = &game;
    loadInProgramDir(game, programDir, settings);
}

void TestGame::ticks(int count)
{
    for (int n = 0; n < count; ++n)
        timer1Tick(game);
}

void TestGame::finishTitle()
{
    ticks(kTitleEndTick);
}

void startLevel(TestGame& t, Int16 level)
{
    // Skipped once the title is over, so one game can be dealt several boards in turn.
    if (t.state().inTitle)
        t.finishTitle();
    t.state().level = level;
    deal(t.game);
}

void challengedBoard(TestGame& t, int level)
{
    startLevel(t, static_cast<Int16>(level));
    cmndCharengeClick(t.game);
}

void twoRowBoard(TestGame& t)
{
    for (int i = 0; i < kPictures; ++i)
        t.random.push(i, kPictures);
    for (int i = 0; i < kPictures; ++i)
        t.random.push((i + 1) % kPictures, kPictures);
    for (int pass = 0; pass < 2; ++pass) {
        for (int n = 0; n < 5; ++n)
            t.random.push(n, 5);
    }
    challengedBoard(t, 2);
}

}  // namespace rukimo::testing
