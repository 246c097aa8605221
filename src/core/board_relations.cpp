/*
 * Answers questions about the board by comparing the controls' positions and shown flags, changing
 * nothing. Two exact tests carry most of it: two controls at the same place, and a label at its
 * fixed drop below a frame. The slot, scoring and result queries are built on these, and the list
 * of places is filtered and sorted by the reading-order function.
 */
#include "core/board_relations.h"

#include <algorithm>
#include <utility>

#include "core/game.h"
#include "core/layout.h"

namespace rukimo {

namespace {

// The index is not checked here. The first kPictures entries are the player's panels and the next
// kPictures the memorised copies, which is why lastResult may pass i + kPictures.
const Control& panel(const Form& form, int index)
{
    return form.controls.img1[static_cast<std::size_t>(index)];
}

const Control& slot(const Form& form, int index)
{
    return form.controls.img2[static_cast<std::size_t>(index)];
}

bool validPicture(int index)
{
    return index >= 0 && index < kPictures;
}

bool samePlace(const Control& a, const Control& b)
{
    return a.left == b.left && a.top == b.top;
}

}  // namespace

bool standsUnder(const Control& label, const Control& frame)
{
    return label.left == frame.left && label.top == frame.top + kLabelDrop;
}

std::optional<ControlId> labelUnder(const Form& form, ControlId frame)
{
    const Control& f = control(form, frame);
    // Lbl1 is searched before Lbl2, so a shown Lbl1 wins if both kinds stand there.
    for (const Role role : {Role::Lbl1, Role::Lbl2}) {
        for (int i = 0; i < kPictures; ++i) {
            const ControlId id{role, i};
            const Control& label = control(form, id);
            if (label.shown && standsUnder(label, f))
                return id;
        }
    }
    return std::nullopt;
}

std::string_view nameUnder(const Form& form, ControlId frame)
{
    const auto label = labelUnder(form, frame);
    // The view points into the label's own caption, so it must not be kept past a change of that
    // caption.
    return label ? std::string_view(control(form, *label).caption) : std::string_view();
}

bool onAnswerGrid(const Control& panel)
{
    return panel.left > kAnswerGridLeft;
}

std::optional<int> panelOnSlot(const Form& form, int slotIndex)
{
    if (!validPicture(slotIndex))
        return std::nullopt;
    const Control& s = slot(form, slotIndex);
    // The slot itself need not be shown, unlike in slotUnderPanel. If two panels lie on it, the
    // lower index is returned.
    for (int i = 0; i < kPictures; ++i) {
        if (panel(form, i).shown && samePlace(panel(form, i), s))
            return i;
    }
    return std::nullopt;
}

std::optional<int> slotUnderPanel(const Form& form, int panelIndex)
{
    if (!validPicture(panelIndex))
        return std::nullopt;
    const Control& p = panel(form, panelIndex);
    for (int k = 0; k < kPictures; ++k) {
        if (slot(form, k).shown && samePlace(slot(form, k), p))
            return k;
    }
    return std::nullopt;
}

bool liesAboveOwnName(const Form& form, int picture)
{
    // The range test runs first, so a bad index gives false before any array is touched.
    return validPicture(picture) &&
           standsUnder(form.controls.lbl2[static_cast<std::size_t>(picture)], panel(form, picture));
}

bool rightOnSlot(const Form& form, int slotIndex)
{
    const auto p = panelOnSlot(form, slotIndex);
    return p && liesAboveOwnName(form, *p);
}

int rightCount(const Form& form)
{
    int right = 0;
    for (int i = 0; i < kPictures; ++i) {
        if (inPlay(form.state, i) && liesAboveOwnName(form, i))
            ++right;
    }
    return right;
}

std::optional<BoardResult> lastResult(const Form& form)
{
    for (int i = 0; i < kPictures; ++i) {
        // A deal hides the memorised copies and the answer check shows them again, so a shown copy
        // marks an answered board.
        if (inPlay(form.state, i) && panel(form, i + kPictures).shown)
            return BoardResult{rightCount(form), form.state.lastCell + 1};
    }
    return std::nullopt;
}

std::vector<ControlId> inReadingOrder(const Form& form, std::vector<ControlId> ids)
{
    std::erase_if(ids, [&](ControlId id) { return !control(form, id).shown; });
    // A control at top 10, left 300 comes before one at top 90, left 20; left decides only between
    // equal tops.
    std::stable_sort(ids.begin(), ids.end(), [&](ControlId a, ControlId b) {
        const Control& ca = control(form, a);
        const Control& cb = control(form, b);
        return ca.top != cb.top ? ca.top < cb.top : ca.left < cb.left;
    });
    return ids;
}

std::vector<ControlId> boardPlaces(const Form& form)
{
    std::vector<ControlId> ids;
    for (int i = 0; i < kPictures; ++i) {
        // Visibility is not tested here because inReadingOrder drops the hidden ones.
        if (!onAnswerGrid(panel(form, i)))
            ids.push_back({Role::Img1, i});
    }
    for (int k = 0; k < kPictures; ++k)
        ids.push_back({Role::Img2, k});
    return inReadingOrder(form, std::move(ids));
}

}  // namespace rukimo
