/*
 * Maps each problem with the record's place to one Japanese sentence, ending it with the blocking
 * path where the problem has one to name.
 */
#include "core/record_place_text.h"

#include "core/display_text.h"

namespace rukimo {

std::string placeProblemReason(const RecordPlace& place)
{
    const std::string blocker = displayText(place.blocker);
    switch (place.problem) {
    case PlaceProblem::None: return {};
    case PlaceProblem::UnknownProgramDir: return "プログラムのフォルダーが分からないため、保存する場所がありません。";
    case PlaceProblem::NoHome: return "環境変数 HOME が設定されていないため、保存する場所がありません。";
    case PlaceProblem::EmptyHome: return "環境変数 HOME が空のため、保存する場所がありません。";
    case PlaceProblem::RelativeHome:
        return "環境変数 HOME が絶対パスでないため、保存する場所がありません：" + blocker;
    case PlaceProblem::NotAFolder: return "フォルダーを作る場所に同じ名前のファイルがあります：" + blocker;
    case PlaceProblem::DanglingLink: return "フォルダーへのリンクのリンク先が見つかりません：" + blocker;
    case PlaceProblem::NoPermission: return "フォルダーに書き込む権限がありません：" + blocker;
    case PlaceProblem::ReadOnly: return "読み取り専用の場所です：" + blocker;
    }
    // Reached only by a value outside the enumeration; without a default label, compilers can warn
    // when a new problem has no case.
    return {};
}

}  // namespace rukimo
