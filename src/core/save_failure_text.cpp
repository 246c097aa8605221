#include "core/save_failure_text.h"

namespace rukimo {

std::string writeFailureReason(const WriteResult& result)
{
    switch (result.error) {
    case WriteError::None: return {};
    case WriteError::NotRegularFile: return "同じ名前のフォルダーか特殊なファイルがあり、書き込めません。";
    case WriteError::NotAFolder: return "フォルダーを作る場所に同じ名前のファイルがあります。";
    case WriteError::DanglingLink: return "リンク先のファイルが見つかりません。";
    case WriteError::ForeignLink: return "ほかのユーザーが作ったシンボリックリンクのため、リンク先には書き込みません。";
    case WriteError::NoPermission: return "書き込む権限がありません。";
    case WriteError::ReadOnly: return "読み取り専用の場所です。";
    case WriteError::NoSpace: return "ディスクの空きが足りません。";
    case WriteError::FolderMissing: return "フォルダーが見つかりません。";
    case WriteError::NameTooLong: return "ファイルの名前が長すぎます。";
    case WriteError::LinkLoop: return "シンボリックリンクが多すぎるか、循環しています。";
    case WriteError::SystemError: break;
    }
    return "システムエラーが起きました（エラー番号 " + std::to_string(result.systemError) + "）。";
}

std::string displayText(const std::string& bytes)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        bool valid = length != 0 && i + length <= bytes.size();
        for (std::size_t k = 1; valid && k < length; ++k)
            valid = (static_cast<unsigned char>(bytes[i + k]) & 0xC0) == 0x80;
        if (valid && length > 1) {
            // Reject overlong forms, surrogates and values past U+10FFFF.
            const auto second = static_cast<unsigned char>(bytes[i + 1]);
            valid = !(lead == 0xC0 || lead == 0xC1 || (lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0) ||
                      (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second >= 0x90) || lead > 0xF4);
        }
        if (valid) {
            out.append(bytes, i, length);
            i += length;
        } else {
            out += "\\x";
            out += hex[lead >> 4];
            out += hex[lead & 0xF];
            ++i;
        }
    }
    return out;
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
