#pragma once
// Every text the game shows in its message labels and boxes. Two-part texts
// are joined by one carriage return, which the window shows as a line break.

#include <array>
#include <string>
#include <string_view>

namespace rukimo {

inline constexpr std::array<std::string_view, 12> kNames{
    "コーヒー", "アイスクリーム", "サンドウィッチ", "ハンバーガー", "ぶどう",   "目玉焼き", "アヒル",
    "亀",       "キリン",         "サル",           "ペンギン",     "ライオン",
};

inline constexpr std::string_view MsgBeginnerReady = "初級問題です。\rスタートボタンを押して下さい。";
inline constexpr std::string_view MsgMemorize = "次のように名前がつきました。しっかり記憶して下さい。\r"
                                                "よろしければ「チャレンジ」ボタンを押して下さい。";
inline constexpr std::string_view MsgPlacePanels = "ドラッグ＆ドロップで、正しい位置へパネルを移動して下さい。";
inline constexpr std::string_view MsgAllPlaced = "これでよければ、「解答」ボタンを押して下さい。";
inline constexpr std::string_view MsgMissed = "残念！！\rスタートボタンを押せばゲームを再開します。";
inline constexpr std::string_view MsgGameClear = "ＧＡＭＥ　ＣＬＥＡＲ！！\rあなたは記憶の天才です！！";
inline constexpr std::string_view PromptResume = "前回の続きからゲームを始めますか？";
inline constexpr std::string_view PromptSave = "ゲームを保存しますか？\r以前のデータに上書きされます。";

std::string MsgLevelCleared(std::string_view levelName, std::string_view nextLevelName);

inline constexpr std::string_view kStartCaption = "スタート";
inline constexpr std::string_view kRestartCaption = "最初から";
inline constexpr std::string_view kScoreAtDeal = "0 ";

// " 2/ 3 ": each number after one space, then a closing space.
std::string scoreText(int score, int outOf);

}  // namespace rukimo
