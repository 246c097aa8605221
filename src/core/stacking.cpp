/*
 * Builds the top-to-bottom order of the controls once and hands every caller the same list.
 */
#include "core/form.h"

namespace rukimo {

namespace {

std::vector<ControlId> buildStacking()
{
    std::vector<ControlId> order{
        {Role::CmndStart}, {Role::CmndCharenge}, {Role::CmndKaito}, {Role::LblMsg2}, {Role::ImgRogo},
        {Role::LblLevel},  {Role::LblScore},     {Role::LblSeikai}, {Role::LblMsg},
    };
    for (int i = kPictures - 1; i >= 0; --i)
        order.push_back({Role::Lbl2, i});
    for (int i = kPictures - 1; i >= 0; --i)
        order.push_back({Role::Lbl1, i});
    for (int i = kPictures - 1; i >= 0; --i)
        order.push_back({Role::Img1, i});
    // The upper half of Img1 runs upwards, unlike the lower: were kPictures 3, the indices would
    // go 2, 1, 0, 3, 4, 5.
    for (int i = kPictures; i < 2 * kPictures; ++i)
        order.push_back({Role::Img1, i});
    for (int i = 0; i < kPictures; ++i)
        order.push_back({Role::Img2, i});
    return order;
}

}  // namespace

const std::vector<ControlId>& stackingTopToBottom()
{
    // Built on the first call; the returned reference stays valid until the program exits.
    static const std::vector<ControlId> order = buildStacking();
    return order;
}

}  // namespace rukimo
