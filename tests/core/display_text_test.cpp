/*
 * Feeds byte strings to displayText and compares the result with the expected bytes. Well-formed
 * UTF-8 must come through unchanged, and each byte outside it must turn into a backslash, an x and
 * two uppercase hex digits. The rows cover ordinary paths, other encodings and the edges of what
 * UTF-8 allows.
 */
#include <QTest>

#include <string>

#include "core/display_text.h"

using namespace rukimo;

class DisplayTextTest : public QObject {
    Q_OBJECT
private slots:
    void validUtf8IsKeptAndEveryOtherByteEscaped_data();
    void validUtf8IsKeptAndEveryOtherByteEscaped();
};

// In the expected column a doubled backslash stands for one real backslash, so "\\xE9" is four
// characters of text while "\xE9" is a single byte.
void DisplayTextTest::validUtf8IsKeptAndEveryOtherByteEscaped_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("shown");
    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("ASCII path") << QByteArray("/game/record.dat") << QByteArray("/game/record.dat");
    QTest::newRow("Japanese path") << QByteArray("/ゲーム/ルキモ/record.dat")
                                   << QByteArray("/ゲーム/ルキモ/record.dat");
    QTest::newRow("four-byte character") << QByteArray("/\xF0\x9F\x90\xA7/") << QByteArray("/\xF0\x9F\x90\xA7/");
    QTest::newRow("Latin-1 letter") << QByteArray("/g\xE9m/") << QByteArray("/g\\xE9m/");
    QTest::newRow("byte FF") << QByteArray("\xFF") << QByteArray("\\xFF");
    // Byte 4C is the ASCII letter L and is kept, although in Shift_JIS it is the second half of a
    // character.
    QTest::newRow("Shift_JIS ルキモ") << QByteArray("/\x83\x8B\x83\x4C\x83\x82/")
                                      << QByteArray("/\\x83\\x8B\\x83L\\x83\\x82/");
    // EB A5 AD in the middle happens to be valid UTF-8 (U+B96D) and shows as such.
    QTest::newRow("EUC-JP ルキモ") << QByteArray("/\xA5\xEB\xA5\xAD\xA5\xE2/")
                                   << QByteArray("/\\xA5\xEB\xA5\xAD\\xA5\\xE2/");
    QTest::newRow("lone continuation byte") << QByteArray("a\x80z") << QByteArray("a\\x80z");
    // C0 AF would decode to 2F, the slash, which has a one-byte form, so UTF-8 forbids the longer
    // one.
    QTest::newRow("overlong slash") << QByteArray("\xC0\xAF") << QByteArray("\\xC0\\xAF");
    // These bytes would decode to U+D800, the first surrogate.
    QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << QByteArray("\\xED\\xA0\\x80");
    // These bytes would decode to U+110000, one past the last code point.
    QTest::newRow("past U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << QByteArray("\\xF4\\x90\\x80\\x80");
    QTest::newRow("lead byte F5") << QByteArray("\xF5\x80\x80\x80") << QByteArray("\\xF5\\x80\\x80\\x80");
    QTest::newRow("lead byte at the end") << QByteArray("/\xE3") << QByteArray("/\\xE3");
    // The literal is split because a hex escape takes in every hex digit that follows: "\x81a"
    // would be read as one escape, not as byte 81 and the letter a.
    QTest::newRow("sequence cut short by a letter") << QByteArray("\xE3\x81"
                                                                  "a")
                                                    << QByteArray("\\xE3\\x81a");
    QTest::newRow("U+D7FF, below the surrogates") << QByteArray("\xED\x9F\xBF") << QByteArray("\xED\x9F\xBF");
    QTest::newRow("U+10FFFF, the last code point")
        << QByteArray("\xF4\x8F\xBF\xBF") << QByteArray("\xF4\x8F\xBF\xBF");
    QTest::newRow("U+0800, the first three-byte form") << QByteArray("\xE0\xA0\x80") << QByteArray("\xE0\xA0\x80");
    // These bytes would decode to U+07FF, which fits in two bytes. It is the value just below the
    // row above.
    QTest::newRow("overlong three-byte form") << QByteArray("\xE0\x9F\xBF") << QByteArray("\\xE0\\x9F\\xBF");
}

void DisplayTextTest::validUtf8IsKeptAndEveryOtherByteEscaped()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, shown);
    const std::string out = displayText(input.toStdString());
    // Comparing the hex forms makes a failure list the exact bytes, even where they cannot be
    // printed.
    QCOMPARE(QByteArray::fromStdString(out).toHex(' '), shown.toHex(' '));
}

QTEST_APPLESS_MAIN(DisplayTextTest)
#include "display_text_test.moc"
