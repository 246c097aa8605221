/*
 * Turns the program's arguments into one request and supplies the texts for help and version.
 */
#include "core/command_line.h"

#include <string_view>

namespace rukimo {

CommandLineRequest commandLineRequest(int argc, const char* const argv[])
{
    // Starts at 1 to skip the program name. The first match wins, so "--version --help" gives
    // Version; unknown arguments are passed over.
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        if (argument == "--help")
            return CommandLineRequest::Help;
        if (argument == "--version")
            return CommandLineRequest::Version;
    }
    return CommandLineRequest::Play;
}

std::string usageText()
{
    return "使い方: rukimo [--help | --version]\n"
           "絵と名前の組み合わせを覚えるゲーム「ルキモ」を始めます。\n"
           "\n"
           "  --help     この説明を表示して終わります\n"
           "  --version  バージョンを表示して終わります\n"
           "\n"
           "くわしくは man 6 rukimo か、ゲームのヘルプメニューをご覧ください。\n";
}

std::string versionText()
{
    return std::string("rukimo ") + RUKIMO_VERSION + "\n";
}

}  // namespace rukimo
