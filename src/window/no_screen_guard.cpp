/*
 * Holds back Qt's messages while a NoScreenGuard lives, so that a start without a usable platform
 * ends in one readable line and exit status 1. The constructor installs holdMessage, which queues
 * messages that are not fatal; the destructor restores the former handler and replays the queue
 * through it in order. On the platform failure holdMessage instead hands the queued texts to
 * noScreenMessage, which works out what each platform could not reach. The handler and queue are
 * shared globals, so guards must not overlap.
 */
#include "window/no_screen_guard.h"

#include <QRegularExpression>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace rukimo {

namespace {

// Owns copies of the strings, because a QMessageLogContext only points at them and they may not
// outlast the handler's call.
struct HeldMessage {
    QtMsgType type;
    std::string category, file, function;
    int line;
    QString text;
};

QtMessageHandler previousHandler = nullptr;
std::vector<HeldMessage> held;

const char* orEmpty(const char* s)
{
    // A context's pointers can be null, as in builds without message locations, and a std::string
    // must not be built from null.
    return s ? s : "";
}

// Qt's own words when no platform plugin could start: what it says when no
// screen is reachable, whichever platforms it tried.
bool isNoPlatformFailure(QtMsgType type, const QString& text)
{
    return type == QtFatalMsg && text.contains(QLatin1String("no Qt platform plugin could be initialized"));
}

void holdMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (isNoPlatformFailure(type, text)) {
        // The warnings held so far only explain the failure in Qt's terms.
        QStringList said;
        for (const HeldMessage& m : held)
            said << m.text;
        std::fprintf(stderr, "%s\n", noScreenMessage(said).toUtf8().constData());
        std::fflush(stderr);
        // Returning would let Qt abort. _Exit runs no destructors, so the held messages are not
        // replayed, and it need not flush streams, hence the fflush before it.
        std::_Exit(1);
    }
    if (type == QtFatalMsg) {
        // Passed on at once: Qt aborts after a fatal message, so a held one would never be
        // replayed.
        previousHandler(type, context, text);
        return;
    }
    held.push_back({type, orEmpty(context.category), orEmpty(context.file), orEmpty(context.function), context.line,
                    text});
}

}  // namespace

NoScreenGuard::NoScreenGuard()
{
    previousHandler = qInstallMessageHandler(holdMessage);
}

NoScreenGuard::~NoScreenGuard()
{
    // Restored before the replay, so that a message logged meanwhile is not held again.
    qInstallMessageHandler(previousHandler);
    for (const HeldMessage& m : std::exchange(held, {})) {
        const QMessageLogContext context(m.file.c_str(), m.line, m.function.c_str(), m.category.c_str());
        previousHandler(m.type, context, m.text);
    }
}

namespace {

QString environment(const char* name)
{
    return qEnvironmentVariable(name);
}

// Where a platform's name came from: the variable, or Qt's -platform option.
QString platformSource(const QString& platform)
{
    const QString variable = environment("QT_QPA_PLATFORM");
    // The variable may list several platforms: with "foo;xcb", foo is reported with the whole
    // variable, while bar, not in the list, gives "-platform bar".
    return variable.split(QLatin1Char(';')).contains(platform) ? QStringLiteral("QT_QPA_PLATFORM=") + variable
                                                               : QStringLiteral("-platform ") + platform;
}

QString waylandDisplay()
{
    // Qt's Wayland plugin falls back to this name, as libwayland does.
    const QString name = environment("WAYLAND_DISPLAY");
    return QStringLiteral("WAYLAND_DISPLAY=") + (name.isEmpty() ? QStringLiteral("wayland-0") : name);
}

QString xDisplay(const QString& tried)
{
    // With DISPLAY unset and an empty name tried, the two compare equal and the result is
    // "DISPLAY=".
    return tried == environment("DISPLAY") ? QStringLiteral("DISPLAY=") + tried : QStringLiteral("-display ") + tried;
}

}  // namespace

QString noScreenMessage(const QStringList& qtMessages)
{
    static const QRegularExpression
        missingPlugin(QStringLiteral("Could not find the Qt platform plugin \"([^\"]*)\""));
    static const QRegularExpression
        failedPlugin(QStringLiteral("Could not load the Qt platform plugin \"([^\"]*)\""));
    static const QRegularExpression noXDisplay(QStringLiteral("^could not connect to display (.*)$"));

    // Each platform Qt tried, in its order, by what it could not reach.
    QStringList tried;
    // These stop a platform being listed twice when its own connection error comes before the
    // general "Could not load" message.
    bool xcbNamed = false;
    bool waylandNamed = false;
    for (const QString& text : qtMessages) {
        if (const QRegularExpressionMatch m = missingPlugin.match(text); m.hasMatch()) {
            const QString platform = m.captured(1);
            tried << (platform == QLatin1String("wayland")
                          ? waylandDisplay() +
                                QStringLiteral(
                                    ": Wayland 用の Qt プラグイン (qt6-wayland) がインストールされていません")
                          : platformSource(platform) +
                                QStringLiteral(": この名前の Qt プラットフォームプラグインはありません"));
        } else if (const QRegularExpressionMatch x = noXDisplay.match(text); x.hasMatch()) {
            tried << xDisplay(x.captured(1));
            xcbNamed = true;
        } else if (text.startsWith(QLatin1String("Failed to create wl_display"))) {
            tried << waylandDisplay();
            waylandNamed = true;
        } else if (const QRegularExpressionMatch f = failedPlugin.match(text); f.hasMatch()) {
            const QString platform = f.captured(1);
            // After "could not connect to display :9", a failed xcb matches neither branch and
            // adds nothing; without it, DISPLAY is reported.
            if ((platform == QLatin1String("xcb") && !xcbNamed) ||
                (platform == QLatin1String("wayland") && !waylandNamed))
                tried << (platform == QLatin1String("xcb") ? xDisplay(environment("DISPLAY")) : waylandDisplay());
            else if (platform != QLatin1String("xcb") && platform != QLatin1String("wayland"))
                tried << platformSource(platform);
        }
    }
    // No text was recognised, so the X display is named rather than leaving the brackets empty.
    if (tried.isEmpty())
        tried << xDisplay(environment("DISPLAY"));
    return QStringLiteral("ルキモ: 画面に接続できません (%1)").arg(tried.join(QStringLiteral("、")));
}

}  // namespace rukimo
