#include "window/no_screen_guard.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace rukimo {

namespace {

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
        std::fprintf(stderr, "%s\n", noScreenMessage().toUtf8().constData());
        std::fflush(stderr);
        std::_Exit(1);
    }
    if (type == QtFatalMsg) {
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
    qInstallMessageHandler(previousHandler);
    for (const HeldMessage& m : std::exchange(held, {})) {
        const QMessageLogContext context(m.file.c_str(), m.line, m.function.c_str(), m.category.c_str());
        previousHandler(m.type, context, m.text);
    }
}

QString noScreenMessage()
{
    return QStringLiteral("ルキモ: 画面に接続できません (DISPLAY=%1)").arg(qEnvironmentVariable("DISPLAY"));
}

}  // namespace rukimo
