#include "core/save_failure_text.h"

#include <cerrno>

#include "core/display_text.h"

namespace rukimo {

std::string writeFailureReason(const WriteResult& result)
{
    switch (result.error) {
    case WriteError::None: return {};
    case WriteError::NotRegularFile: return "同じ名前のフォルダーか特殊なファイルがあり、書き込めません。";
    case WriteError::DanglingLink: return "リンク先のファイルが見つかりません。";
    case WriteError::OpenFailed:
    case WriteError::WriteFailed: break;
    }
    switch (result.systemError) {
    case EACCES:
    case EPERM: return "書き込む権限がありません。";
    case EROFS: return "読み取り専用の場所です。";
    case ENOSPC:
    case EDQUOT: return "ディスクの空きが足りません。";
    case ENOENT: return "フォルダーが見つかりません。";
    case ENAMETOOLONG: return "ファイルの名前が長すぎます。";
    case ELOOP: return "シンボリックリンクが多すぎるか、循環しています。";
    default: return "システムエラーが起きました（エラー番号 " + std::to_string(result.systemError) + "）。";
    }
}

std::string progressNotUpdatedText(const std::string& path, const std::string& reason)
{
    return "進行状況のファイルを更新できませんでした。\r" + displayText(path) + "\r" + reason;
}

std::string gameNotSavedText(const std::string& path, const std::string& reason)
{
    return "ゲームを保存できませんでした。\r" + displayText(path) + "\r" + reason +
           "\rもう一度閉じると、保存をやり直すか、保存せずに終わることができます。";
}

}  // namespace rukimo
