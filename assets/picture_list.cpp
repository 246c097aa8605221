#include "assets/picture_list.h"

namespace rukimo {

namespace {

const QColor kClear(0, 0, 0, 0);
// The frying pan and the penguin are dark, so they sit on light opaque grounds.
const QColor kPaleCream(255, 246, 222);
const QColor kPaleBlue(222, 238, 255);

}  // namespace

const std::array<PictureEntry, kPictureCount>& pictureList()
{
    static const std::array<PictureEntry, kPictureCount> list{{
        {U'\U00002615', {100, 77}, kClear},      // hot beverage
        {U'\U0001F366', {100, 234}, kClear},     // soft ice cream
        {U'\U0001F96A', {100, 66}, kClear},      // sandwich
        {U'\U0001F354', {100, 89}, kClear},      // hamburger
        {U'\U0001F347', {100, 132}, kClear},     // grapes
        {U'\U0001F373', {100, 74}, kPaleCream},  // cooking (fried egg in a pan)
        {U'\U0001F986', {100, 87}, kClear},      // duck
        {U'\U0001F422', {100, 53}, kClear},      // turtle
        {U'\U0001F992', {100, 107}, kClear},     // giraffe
        {U'\U0001F412', {100, 85}, kClear},      // monkey
        {U'\U0001F427', {100, 165}, kPaleBlue},  // penguin
        {U'\U0001F981', {100, 124}, kClear},     // lion face
    }};
    return list;
}

}  // namespace rukimo
