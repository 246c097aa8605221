/*
 * Works out which Qt platforms would be tried and probes their display servers, returning a
 * message when none can be used. The command line decides first, then QT_QPA_PLATFORM, then the
 * session's defaults. Each probe opens a connection and closes it at once, so nothing stays open
 * when Qt starts.
 */
#include "window/display_check.h"

#include <cstdlib>
#include <cstring>
#include <string_view>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

namespace rukimo {

namespace {

// An unset variable reads as empty, so callers treat the two alike.
std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The value of "-platform NAME" (or "--platform NAME"), as Qt reads it.
std::string platformArgument(int argc, char** argv)
{
    // The bound guarantees that a value follows the option; a trailing "-platform" is passed over.
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string_view arg(argv[i]);
        if (arg == "-platform" || arg == "--platform")
            return argv[i + 1];
    }
    return {};
}

std::vector<std::string> splitAt(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        // At the last part end is npos and substr stops at the text's end. Empty parts are kept,
        // so "a;;b" gives "a", "" and "b"; the caller skips the empty one.
        parts.push_back(text.substr(start, end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

// The platforms Qt tries, in its order, when none is named: Wayland first
// in a Wayland session, then X11.
std::vector<std::string> defaultPlatforms()
{
    std::vector<std::string> platforms;
    if (!environment("WAYLAND_DISPLAY").empty() || environment("XDG_SESSION_TYPE") == "wayland")
        platforms.push_back("wayland");
    platforms.push_back("xcb");
    return platforms;
}

bool x11Reachable()
{
    if (environment("DISPLAY").empty())
        return false;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    // xcb_connect returns a connection object even on failure, so the error must be asked for and
    // the object released either way.
    const bool reached = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return reached;
}

bool waylandReachable()
{
    std::string socketPath = environment("WAYLAND_DISPLAY");
    if (socketPath.empty())
        socketPath = "wayland-0";
    // A relative name lies in the runtime directory: "wayland-1" with "/run/user/1000" gives
    // "/run/user/1000/wayland-1". An absolute path is used as it stands.
    if (socketPath.front() != '/') {
        const std::string runtime = environment("XDG_RUNTIME_DIR");
        if (runtime.empty())
            return false;
        socketPath = runtime + '/' + socketPath;
    }
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // A path exactly as long as the field is refused too, because the copy below includes the
    // terminating zero.
    if (socketPath.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool reached = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return reached;
}

// Platforms that draw without a display server (offscreen, minimal, vnc,
// eglfs, linuxfb...) are left to Qt.
bool reachable(const std::string& platform)
{
    // Options after a colon are cut off before comparing. The prefix test below also takes names
    // such as "wayland-egl".
    const std::string name = platform.substr(0, platform.find(':'));
    if (name == "xcb")
        return x11Reachable();
    if (name.rfind("wayland", 0) == 0)
        return waylandReachable();
    return true;
}

}  // namespace

std::optional<std::string> unreachableDisplayMessage(int argc, char** argv)
{
    std::string named = platformArgument(argc, argv);
    if (named.empty())
        named = environment("QT_QPA_PLATFORM");
    const std::vector<std::string> platforms = named.empty() ? defaultPlatforms() : splitAt(named, ';');
    // One reachable platform is enough.
    for (const std::string& platform : platforms)
        if (!platform.empty() && reachable(platform))
            return std::nullopt;
    return "ルキモ: 画面に接続できません (DISPLAY=" + environment("DISPLAY") + ")";
}

}  // namespace rukimo
