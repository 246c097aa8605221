/*
 * Plays seeded random games from eighteen starting cases, nine stored values with resume answered
 * yes or no, and fails on the first broken rule. For each case, play lets the generator choose an
 * event from what the session shows, delivers it, and stops at a violation, the end of the program
 * or the event limit. A failing list is shrunk and reported with its seed. The tallies prove that
 * the runs of a case got through every level and cleared the game.
 */
#include <QTest>

#include <array>
#include <cstdlib>
#include <optional>

#include "robustness/chooser.h"
#include "robustness/event_generator.h"
#include "robustness/reproducer.h"
#include "robustness/session.h"

using namespace rukimo;
using namespace rukimo::robustness;

// Qt Test needs the type registered before it can be a data column or be fetched; the macro has to
// stand outside any namespace.
Q_DECLARE_METATYPE(std::optional<rukimo::Int16>)

namespace {

constexpr std::size_t kEventsPerRun = 3000;
constexpr int kDefaultRunsPerCase = 40;

// RUKIMO_RANDOM_PLAY_RUNS=<n> plays more (or fewer) runs per case.
int runsPerCase()
{
    const char* text = std::getenv("RUKIMO_RANDOM_PLAY_RUNS");
    // atoi gives 0 for text that is not a number, so that, zero and negative values fall back to
    // the default.
    const int runs = text ? std::atoi(text) : 0;
    return runs > 0 ? runs : kDefaultRunsPerCase;
}

struct Tally {
    std::size_t generated = 0;
    std::size_t delivered = 0;
    // Indexed by the level itself, 1 to 4, which leaves slot 0 unused.
    std::array<int, 5> dragPhases{};  // boards played to the drag phase, by level
    int gameClears = 0;
};

// One seeded run; the report of a shrunk failure, or nothing.
std::optional<std::string> play(std::uint64_t seed, std::optional<Int16> stored, bool resume, Tally& tally)
{
    SeededChooser chooser(seed);
    Setup setup = chooseSetup(chooser);
    // The case overrides these two after the whole setup was drawn; the other settings stay as the
    // seed chose them.
    setup.stored = stored;
    setup.resume = resume;
    EventGenerator generator(chooser);
    Session session(setup);
    std::vector<Event> events;
    Phase last = session.expected().phase;
    while (events.size() < kEventsPerRun && !session.ended() && session.violation().empty()) {
        const auto event = generator.next(session);
        if (!event)
            break;
        // Recorded before delivery, so the list includes the event that breaks a rule.
        events.push_back(*event);
        ++tally.generated;
        tally.delivered += session.deliver(*event);
        const Expectation& e = session.expected();
        // Counts the entry into the phase, not every event spent in it.
        if (e.phase == Phase::Drag && last != Phase::Drag)
            ++tally.dragPhases[static_cast<std::size_t>(e.boardLevel)];
        last = e.phase;
    }
    tally.gameClears += session.gameClears();
    if (session.violation().empty())
        return std::nullopt;
    return report("seed " + std::to_string(seed), setup, shrink(setup, events));
}

}  // namespace

class RandomPlayTest : public QObject {
    Q_OBJECT
private slots:
    void randomPlayKeepsEveryRuleAfterEveryEvent_data();
    void randomPlayKeepsEveryRuleAfterEveryEvent();
    void cleanupTestCase();

private:
    Tally total_;
    int runs_ = 0;
};

void RandomPlayTest::randomPlayKeepsEveryRuleAfterEveryEvent_data()
{
    QTest::addColumn<std::optional<Int16>>("stored");
    QTest::addColumn<bool>("resume");
    QTest::addColumn<int>("firstSeed");
    const std::array<std::optional<Int16>, 9> values{
        std::nullopt, Int16{0}, Int16{1}, Int16{2}, Int16{3}, Int16{4}, Int16{5}, Int16{-1}, Int16{256},
    };
    int firstSeed = 1;
    for (const auto& value : values) {
        for (const bool resume : {true, false}) {
            const QByteArray name = (value ? "stored " + QByteArray::number(*value) : QByteArray("no record.dat")) +
                                    (resume ? ", resume yes" : ", resume no");
            QTest::newRow(name.constData()) << value << resume << firstSeed;
            // Rows start at 1, 100001, 200001 and so on, and run n adds n, so rows share no seed
            // up to 100000 runs each.
            firstSeed += 100000;
        }
    }
}

void RandomPlayTest::randomPlayKeepsEveryRuleAfterEveryEvent()
{
    QFETCH(std::optional<Int16>, stored);
    QFETCH(bool, resume);
    QFETCH(int, firstSeed);

    Tally tally;
    const int runs = runsPerCase();
    for (int n = 0; n < runs; ++n) {
        const auto seed = static_cast<std::uint64_t>(firstSeed + n);
        if (const auto failure = play(seed, stored, resume, tally))
            QFAIL(failure->c_str());
    }
    qInfo("%d runs, %zu events generated, %zu delivered; boards to the drag phase by level 1-4: %d %d %d %d; "
          "game clears: %d",
          runs, tally.generated, tally.delivered, tally.dragPhases[1], tally.dragPhases[2], tally.dragPhases[3],
          tally.dragPhases[4], tally.gameClears);
    // A generator that stopped reaching the later levels would leave them untested.
    for (std::size_t level = 1; level <= 4; ++level)
        QVERIFY2(tally.dragPhases[level] > 0, qPrintable(QString("no board of level %1 reached").arg(level)));
    QVERIFY(tally.gameClears > 0);

    // QFAIL and QVERIFY return from the function, so the totals cover passing rows alone.
    runs_ += runs;
    total_.generated += tally.generated;
    total_.delivered += tally.delivered;
}

void RandomPlayTest::cleanupTestCase()
{
    qInfo("in all: %d runs, %zu events generated, %zu delivered", runs_, total_.generated, total_.delivered);
}

QTEST_APPLESS_MAIN(RandomPlayTest)
#include "random_play_test.moc"
