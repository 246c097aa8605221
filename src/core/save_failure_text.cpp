#include "core/save_failure_text.h"

#include "core/display_text.h"

namespace rukimo {

std::string writeFailureReason(const WriteResult& result)
{
    switch (result.error) {
    case WriteError::None: return {};
    case WriteError::NotRegularFile: return "同じ名前のフォルダーか特殊なファイルがあり、書き込めません。";
    case WriteError::NotAFolder: return "フォルダーを作る場所に同じ名前のファイルがあります。";
    case WriteError::DanglingLink: return "リンク先のファイルが見つかりません。";
    case WriteError::ForeignLink:
        return "ほかのユーザーが作ったシンボリックリンクのため、リンク先には書き込みません。";
    case WriteError::NoPermission: return "書き込む権限がありません。";
    case WriteError::ReadOnly: return "読み取り専用の場所です。";
    case WriteError::NoSpace: return "ディスクの空きが足りません。";
    case WriteError::FolderMissing: return "フォルダーが見つかりません。";
    case WriteError::NameTooLong: return "ファイルの名前が長すぎます。";
    case WriteError::LinkLoop: return "シンボリックリンクが多すぎるか、循環しています。";
    case WriteError::KeptChanging:
        return "保存しているあいだに、ほかのプログラムがこのファイルを何度も作り直したり消したりしたため、書き込めま"
               "せんでした。";
    case WriteError::SystemError: break;
    }
    return "システムエラーが起きました（エラー番号 " + std::to_string(result.systemError) + "）。";
}

std::string progressNotUpdatedText(const std::string& path, const std::string& reason)
{
    // Only the path goes through displayText; reason is inserted as it stands, so it must already
    // be fit to show.
    return "進行状況のファイルを更新できませんでした。\r" + displayText(path) + "\r" + reason;
}

std::string gameNotSavedText(const std::string& path, const std::string& reason)
{
    return "ゲームを保存できませんでした。\r" + displayText(path) + "\r" + reason +
           "\rもう一度閉じると、保存をやり直すか、保存せずに終わることができます。";
}

}  // namespace rukimo
