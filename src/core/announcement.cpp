#include "core/announcement.h"

#include <algorithm>
#include <string_view>

#include "core/board_relations.h"
#include "core/keyboard_placement.h"

namespace rukimo {

namespace {

constexpr std::string_view kPictureOf = "の絵";   // 「ライオンの絵」: the picture of a lion
constexpr std::string_view kSlotOf = "の解答欄";  // 「ライオンの解答欄」: the slot named ライオン
constexpr std::string_view kSlot = "解答欄";
constexpr std::string_view kEmptySlot = "空き";
constexpr std::string_view kRight = "正解";
constexpr std::string_view kWrong = "不正解";
constexpr std::string_view kWrongSlots = "不正解：";  // before the names of the wrong slots
constexpr std::string_view kThen = "、";              // between the parts of one item's name
constexpr std::string_view kTaken = "を持ちました";
constexpr std::string_view kHolding = "を持っています";
constexpr std::string_view kAlso = "。";              // between a place's name and what the keys hold
constexpr std::string_view kLaidOn = "に置きました";  // 「ペンギンの絵をアヒルの解答欄に置きました」
constexpr std::string_view kObject = "を";
constexpr std::string_view kSentHome = "を戻しました";
constexpr std::string_view kRefused = "ここには置けません。";

const Control& panel(const Form& form, int index)
{
    return form.controls.img1[static_cast<std::size_t>(index)];
}

std::string framePicture(const Form& form, const Control& frame)
{
    if (frame.picture < 0 || frame.picture >= kPictures)
        return {};
    return form.state.nameList[static_cast<std::size_t>(frame.picture)] + std::string(kPictureOf);
}

std::string lines(std::string caption)
{
    std::replace(caption.begin(), caption.end(), '\r', '\n');
    return caption;
}

std::string trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

std::string slotWords(const Form& form, int slot)
{
    const std::string_view name = nameUnder(form, {Role::Img2, slot});
    return name.empty() ? std::string(kSlot) : std::string(name) + std::string(kSlotOf);
}

// The answer slots that hold a picture not above its own name, by their
// names, in reading order.
std::vector<std::string> wrongSlots(const Form& form)
{
    std::vector<ControlId> slots;
    for (int k = 0; k < kPictures; ++k)
        slots.push_back({Role::Img2, k});
    std::vector<std::string> names;
    for (const ControlId slot : inReadingOrder(form, std::move(slots))) {
        if (panelOnSlot(form, slot.index) && !rightOnSlot(form, slot.index))
            names.emplace_back(nameUnder(form, slot));
    }
    return names;
}

std::string joined(const std::vector<std::string>& parts, std::string_view between)
{
    std::string all;
    for (const std::string& part : parts)
        all += (all.empty() ? "" : std::string(between)) + part;
    return all;
}

// What became of the picture the keys held before: taken up, laid on a
// slot, sent home, or refused by the place it was dropped on, as the keys
// ended their hold. A hold ended otherwise (the answer let it go where it
// lay) is not told.
std::optional<std::string> keyAction(const BoardSnapshot& before, const BoardSnapshot& after)
{
    if (!before.held && after.held)
        return pictureWords(after.form, *after.held) + std::string(kTaken);
    if (!before.held || after.held || !after.holdEnd)
        return std::nullopt;
    const int held = *before.held;
    const std::string picture = pictureWords(after.form, held);
    const std::optional<int> slot = slotUnderPanel(after.form, held);
    switch (*after.holdEnd) {
    case KeyHoldEnd::LaidOnSlot:
        if (!slot)
            return std::nullopt;
        return picture + std::string(kObject) + slotWords(after.form, *slot) + std::string(kLaidOn);
    case KeyHoldEnd::Refused: return std::string(kRefused) + picture + std::string(kSentHome);
    case KeyHoldEnd::Escaped:
    case KeyHoldEnd::PutBack: return picture + std::string(kSentHome);
    }
    return std::nullopt;
}

}  // namespace

std::string pictureWords(const Form& form, int picture)
{
    return picture >= 0 && picture < kPictures ? framePicture(form, panel(form, picture)) : std::string();
}

bool readable(const Form& form, ControlId id)
{
    const Control& c = control(form, id);
    if (!c.shown)
        return false;
    if (id.role == Role::Img2)
        return !nameUnder(form, id).empty();
    if (id.role == Role::Img1 && id.index < kPictures)
        return !onAnswerGrid(c) || !lastResult(form);
    return true;
}

std::string spokenName(const Form& form, ControlId id)
{
    const Control& c = control(form, id);
    switch (id.role) {
    case Role::LblMsg: return lines(c.caption);
    case Role::LblScore: return trimmed(c.caption);
    case Role::Img1: {
        const std::string_view label = nameUnder(form, id);
        const std::string picture = framePicture(form, c);
        return label.empty() ? picture : picture + std::string(kThen) + std::string(label);
    }
    case Role::Img2: {
        const std::optional<int> lying = panelOnSlot(form, id.index);
        std::string name = slotWords(form, id.index) + std::string(kThen) +
                           (lying ? pictureWords(form, *lying) : std::string(kEmptySlot));
        if (lying && lastResult(form))
            name += std::string(kThen) + std::string(rightOnSlot(form, id.index) ? kRight : kWrong);
        return name;
    }
    default: return c.caption;
    }
}

std::string heldWords(const Game& game)
{
    return heldByKey(game) ? pictureWords(game.form, game.pickUp->panel) + std::string(kHolding) : std::string();
}

std::string placeName(const Game& game, ControlId id)
{
    const std::string held = heldWords(game);
    const std::string name = spokenName(game.form, id);
    return held.empty() ? name : name + std::string(kAlso) + held;
}

BoardSnapshot snapshotOf(const Game& game, bool boardHasFocus)
{
    BoardSnapshot s{game.form, std::nullopt, std::nullopt, game.keyHoldEnd};
    if (boardHasFocus)
        s.focus = focusedPlace(game);
    if (heldByKey(game))
        s.held = game.pickUp->panel;
    return s;
}

Announcement announcement(const BoardSnapshot& before, const BoardSnapshot& after)
{
    Announcement said;
    if (after.focus && after.focus != before.focus)
        said.focus = after.focus;
    if (const std::optional<std::string> action = keyAction(before, after)) {
        said.notice.push_back(*action);
        // Said with the action, so that neither cuts the other short.
        if (said.focus)
            said.notice.push_back(spokenName(after.form, *said.focus));
    } else if (after.focus && !said.focus) {
        const std::string now = spokenName(after.form, *after.focus);
        if (now != spokenName(before.form, *after.focus))
            said.notice.push_back(now);
    }
    const std::string message = lines(after.form.controls.lblMsg.caption);
    if (!message.empty() && message != lines(before.form.controls.lblMsg.caption))
        said.notice.push_back(message);
    if (lastResult(after.form) && !lastResult(before.form)) {
        said.notice.push_back(after.form.controls.lblSeikai.caption + " " +
                              trimmed(after.form.controls.lblScore.caption));
        const std::vector<std::string> wrong = wrongSlots(after.form);
        if (!wrong.empty())
            said.notice.push_back(std::string(kWrongSlots) + joined(wrong, kThen));
    }
    return said;
}

}  // namespace rukimo
