#include "window/application_setup.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include "window/fonts.h"

namespace rukimo {

namespace {

// A path as a D-Bus address value: bytes outside the few it takes as they
// are written as %XX.
std::string addressValue(const std::string& path)
{
    static const char kHex[] = "0123456789abcdef";
    std::string value;
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
            std::string("-_/.\\*").find(c) != std::string::npos) {
            value += c;
        } else {
            value += '%';
            value += kHex[byte >> 4];
            value += kHex[byte & 0xF];
        }
    }
    return value;
}

}  // namespace

// With no address set, the D-Bus library asked for the session bus on X11
// would start one (dbus-launch's autolaunch): it writes under ~/.dbus and
// leaves a bus daemon running after the game has ended. The player's bus,
// when there is one, is the socket $XDG_RUNTIME_DIR/bus; otherwise an
// address of no transport the library knows makes it find none.
void keepToThePlayersSessionBus()
{
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address != nullptr && *address != '\0')
        return;
    std::string bus = "disabled:";
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat status {};
    if (runtime != nullptr && runtime[0] == '/') {
        const std::string socket = std::string(runtime) + "/bus";
        if (::stat(socket.c_str(), &status) == 0 && S_ISSOCK(status.st_mode))
            bus = "unix:path=" + addressValue(socket);
    }
    ::setenv("DBUS_SESSION_BUS_ADDRESS", bus.c_str(), 1);
}

void prepareApplication(QApplication& app)
{
    // No display name: the window system would be given it after every
    // window title that does not already end in it, the help window's too.
    QApplication::setApplicationName(QStringLiteral("rukimo"));
    QGuiApplication::setDesktopFileName(QStringLiteral("jp.rukimo.Rukimo"));
    installFontSubstitutions();
    // The board is laid out left to right; Qt's -reverse must not mirror it.
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);

    // The game speaks Japanese whatever the system language, its message
    // boxes' standard buttons included.
    auto* translator = new QTranslator(&app);
    if (translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);

    QIcon icon;
    for (const char* name : {"icon.png", "icon-48.png", "icon-64.png", "icon-128.png"})
        icon.addFile(QStringLiteral(":/assets/") + QLatin1String(name));
    QApplication::setWindowIcon(icon);
}

}  // namespace rukimo
