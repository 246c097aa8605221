// What the game makes of its arguments before Qt sees them.

#include <QTest>
#include <vector>

#include "core/command_line.h"

using namespace rukimo;

Q_DECLARE_METATYPE(rukimo::CommandLineRequest)

class ReadCommandLineTest : public QObject {
    Q_OBJECT
private slots:
    void eachArgumentIsReadForItself_data();
    void eachArgumentIsReadForItself();
};

void ReadCommandLineTest::eachArgumentIsReadForItself_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<CommandLineRequest>("request");
    QTest::addColumn<bool>("timeLimit");
    QTest::newRow("none") << QStringList{} << CommandLineRequest::Play << true;
    QTest::newRow("--no-time-limit") << QStringList{"--no-time-limit"} << CommandLineRequest::Play << false;
    QTest::newRow("among Qt's options") << QStringList{"-platform", "xcb", "--no-time-limit", "-reverse"}
                                        << CommandLineRequest::Play << false;
    QTest::newRow("before --help") << QStringList{"--no-time-limit", "--help"} << CommandLineRequest::Help << false;
    QTest::newRow("the first answer wins")
        << QStringList{"--version", "--help"} << CommandLineRequest::Version << true;
    QTest::newRow("a near miss is no option")
        << QStringList{"--no-time-limits", "-no-time-limit", "--no-time"} << CommandLineRequest::Play << true;
    QTest::newRow("it takes no value") << QStringList{"--no-time-limit=yes"} << CommandLineRequest::Play << true;
}

void ReadCommandLineTest::eachArgumentIsReadForItself()
{
    QFETCH(QStringList, arguments);
    QFETCH(CommandLineRequest, request);
    QFETCH(bool, timeLimit);
    std::vector<QByteArray> bytes{"rukimo"};
    for (const QString& argument : arguments)
        bytes.push_back(argument.toUtf8());
    std::vector<const char*> argv;
    for (const QByteArray& argument : bytes)
        argv.push_back(argument.constData());
    const CommandLine line = readCommandLine(static_cast<int>(argv.size()), argv.data());
    QCOMPARE(line.request, request);
    QCOMPARE(line.settings.memoriseTimeLimit, timeLimit);
}

QTEST_APPLESS_MAIN(ReadCommandLineTest)
#include "read_command_line_test.moc"
