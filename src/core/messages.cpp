/*
 * Joins the texts that depend on play from fixed pieces and the values passed in.
 */
#include "core/messages.h"

namespace rukimo {

std::string MsgLevelCleared(std::string_view levelName, std::string_view nextLevelName)
{
    std::string text = "おめでとう！！";
    // The views are copied into the string, so the result does not depend on the caller's names.
    text += levelName;
    text += "突破！！\r次は";
    text += nextLevelName;
    text += "です。スタートボタンを押して下さい。";
    return text;
}

std::string scoreText(int score, int outOf)
{
    return " " + std::to_string(score) + "/ " + std::to_string(outOf) + " ";
}

}  // namespace rukimo
