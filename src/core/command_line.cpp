#include "core/command_line.h"

#include <string_view>

namespace rukimo {

CommandLine readCommandLine(int argc, const char* const argv[])
{
    CommandLine line;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        if (argument == "--no-time-limit")
            line.settings.memoriseTimeLimit = false;
        // The first of --help and --version is answered.
        if (line.request != CommandLineRequest::Play)
            continue;
        if (argument == "--help")
            line.request = CommandLineRequest::Help;
        else if (argument == "--version")
            line.request = CommandLineRequest::Version;
    }
    return line;
}

std::string usageText()
{
    return "使い方: rukimo [--no-time-limit] [--help | --version]\n"
           "絵と名前の組み合わせを覚えるゲーム「ルキモ」を始めます。\n"
           "\n"
           "  --no-time-limit  覚える時間の制限をなくします（「チャレンジ」を押すまで覚えられます）\n"
           "  --help           この説明を表示して終わります\n"
           "  --version        バージョンを表示して終わります\n"
           "\n"
           "くわしくは man 6 rukimo か、ゲームのヘルプメニューをご覧ください。\n";
}

std::string versionText()
{
    return std::string("rukimo ") + RUKIMO_VERSION + "\n";
}

}  // namespace rukimo
