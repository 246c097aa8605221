/*
 * Checks how r turns a number from the unit interval into a whole number below n, and how well
 * ClockRandom supplies such numbers. Constant feeds r chosen values for the edge cases, while the
 * clock tests draw from ClockRandom, with its default clock or with a scripted one passed to its
 * constructor. The uniformity test uses scripted clocks because its verdict must not depend on the
 * machine's time.
 */
#include <QTest>
#include <array>
#include <set>

#include "core/random.h"

using namespace rukimo;

namespace {

// Returns the same number at each draw, so a result of r depends on nothing but u and n.
struct Constant final : RandomSource {
    double value;
    explicit Constant(double v) : value(v) {}
    double uniform() override { return value; }
};

}  // namespace

class RandomTest : public QObject {
    Q_OBJECT
private slots:
    void drawsAtTheEdgesOfTheUnitInterval_data();
    void drawsAtTheEdgesOfTheUnitInterval();
    void clockDrawsStayInRangeAndReachEveryValue();
    void clockDrawsInQuickSuccessionDoNotRepeat();
    void clockDrawsAreRoughlyUniform_data();
    void clockDrawsAreRoughlyUniform();
};

void RandomTest::drawsAtTheEdgesOfTheUnitInterval_data()
{
    QTest::addColumn<double>("u");
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("expected");
    QTest::newRow("r(1) of nearly one") << 0.999999999999 << 1 << 0;
    QTest::newRow("r(1) of zero") << 0.0 << 1 << 0;
    QTest::newRow("r(12) of zero") << 0.0 << 12 << 0;
    QTest::newRow("r(12) of the largest double below one") << std::nextafter(1.0, 0.0) << 12 << 11;
    // Twelve times this value is just under 5, so the draw must be 4; rounding to the nearest
    // number would give 5.
    QTest::newRow("r(12) just below a step") << (5.0 / 12.0) - 1e-12 << 12 << 4;
    QTest::newRow("r(11) at the middle") << 0.5 << 11 << 5;
    // Scaling 1.0 by 12 gives 12, one past the largest allowed draw, so r has to hold the result
    // down to 11.
    QTest::newRow("a broken source returning one still stays below n") << 1.0 << 12 << 11;
}

void RandomTest::drawsAtTheEdgesOfTheUnitInterval()
{
    QFETCH(double, u);
    QFETCH(int, n);
    QFETCH(int, expected);
    Constant source(u);
    QCOMPARE(r(source, n), expected);
}

void RandomTest::clockDrawsStayInRangeAndReachEveryValue()
{
    ClockRandom source;
    std::array<int, 12> seen{};
    // About 8,300 draws fall on each of the twelve values, so a count of zero means a value that
    // cannot be reached, not bad luck.
    for (int i = 0; i < 100000; ++i) {
        QCOMPARE(r(source, 1), 0);
        const int draw = r(source, 12);
        QVERIFY(draw >= 0 && draw < 12);
        ++seen[static_cast<std::size_t>(draw)];
    }
    for (int count : seen)
        QVERIFY(count > 0);
}

void RandomTest::clockDrawsInQuickSuccessionDoNotRepeat()
{
    // Far more draws than the clock has distinct readings in this time.
    ClockRandom source;
    // The set drops equal values, so its size equals the number of draws only if no two were the
    // same. 200,000 draws make about 20 billion pairs; random values of only 32 bits would be
    // expected to collide four or five times.
    std::set<double> values;
    constexpr int draws = 200000;
    for (int i = 0; i < draws; ++i)
        values.insert(source.uniform());
    QCOMPARE(static_cast<int>(values.size()), draws);
}

// Clocks as the game meets them, each read once a draw. The draws are fixed
// for each, so the verdict never changes from run to run.
void RandomTest::clockDrawsAreRoughlyUniform_data()
{
    QTest::addColumn<int>("readingsPerStep");
    QTest::addColumn<qulonglong>("step");
    QTest::newRow("a clock that never moves") << 1 << 0ull;
    QTest::newRow("a nanosecond clock read every 40 ns") << 1 << 40ull;
    QTest::newRow("a microsecond clock read 25 times a tick") << 25 << 1000ull;
    QTest::newRow("a coarse 4 ms clock read 1000 times a tick") << 1000 << 4000000ull;
}

void RandomTest::clockDrawsAreRoughlyUniform()
{
    QFETCH(int, readingsPerStep);
    QFETCH(qulonglong, step);
    std::uint64_t now = 1'797'000'000'000'000'000ull;  // late 2026, in nanoseconds
    int readings = 0;
    ClockRandom source([&] {
        // Counts first and then tests, so with 25 readings to a step the first 24 return the start
        // time and the 25th the next one. With 1 the clock moves at each reading, unless the step
        // is 0.
        if (++readings % readingsPerStep == 0)
            now += step;
        return now;
    });
    constexpr int n = 12;
    constexpr int draws = 120000;
    std::array<int, n> counts{};
    for (int i = 0; i < draws; ++i)
        ++counts[static_cast<std::size_t>(r(source, n))];
    double chiSquare = 0;
    // 10,000 for each value. If every count were off by 180 the sum would be 38.9 and pass; off by
    // 183 it would be 40.2 and fail.
    const double expected = static_cast<double>(draws) / n;
    for (int c : counts)
        chiSquare += (c - expected) * (c - expected) / expected;
    // 11 degrees of freedom: 40 lies far beyond the 0.9999 quantile.
    QVERIFY2(chiSquare < 40, qPrintable(QString::number(chiSquare)));
}

QTEST_APPLESS_MAIN(RandomTest)
#include "random_test.moc"
