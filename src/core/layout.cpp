/*
 * Builds the form with each control's starting place, size, colours and visibility. Three small
 * builders fill in what buttons, labels and frames have in common, and makeForm() then adjusts
 * single controls. Cells run left to right, then down, in three columns and four rows, on a home
 * grid and a slot grid that share their rows. The form's state fields keep their defaults here.
 */
#include "core/layout.h"

#include <array>

#include "core/messages.h"

namespace rukimo {

namespace {

constexpr std::array<float, 3> kHomeColumns{16, 104, 192};
constexpr std::array<float, 3> kSlotColumns{352, 448, 544};
constexpr std::array<float, 4> kRows{72, 168, 264, 360};
// In the design the name labels stand 4 px lower than the label position
// (kLabelDrop) every deal moves them to. Only the beginner board shows
// them there: its three empty labels, until the first deal.
constexpr float kDesignLabelDrop = 64;

constexpr Rgb kBlack{0, 0, 0};

Control pushButton(float left, float top, Rgb face, int pixelSize, std::string_view caption, bool enabled)
{
    Control c;
    c.kind = ControlKind::PushButton;
    c.left = left;
    c.top = top;
    c.width = 57;
    c.height = 33;
    c.caption = caption;
    c.textColour = kBlack;
    c.background = face;
    c.font = {pixelSize, true, false};
    c.align = Align::Centre;
    // Shown and enabled are separate, and pressable() needs both: the Start button is created
    // enabled but cannot be pressed until it is shown.
    c.shown = false;
    c.enabled = enabled;
    return c;
}

Control label(float left, float top, int width, int height, Rgb text, std::optional<Rgb> background, FontSpec font,
              Align align, bool autoSize, std::string_view caption)
{
    Control c;
    c.kind = ControlKind::Label;
    c.left = left;
    c.top = top;
    // For an auto-sized label this size is provisional and lasts until fitToCaption() measures the
    // caption.
    c.width = width;
    c.height = height;
    c.caption = caption;
    c.textColour = text;
    c.background = background;
    c.font = font;
    c.align = align;
    c.autoSize = autoSize;
    // fitToCaption() overwrites left, so the starting edge is kept apart; without it, a label once
    // pushed left by a long caption could not return.
    c.autoSizeLeft = left;
    // Labels start shown, so makeForm() must switch off the ones that are to begin hidden.
    c.shown = true;
    return c;
}

Control frame(float left, float top, int picture, bool shown)
{
    Control c;
    c.kind = ControlKind::PictureFrame;
    c.left = left;
    c.top = top;
    c.width = kFrameWidth;
    c.height = kFrameHeight;
    c.picture = picture;
    c.border = true;
    c.shown = shown;
    return c;
}

}  // namespace

// The cell must be 0 to 11. Cell 7 gives column 7 % 3 = 1, so its home left is 104 and its slot
// left 448; its row is 7 / 3 = 2, so its top is 264.
float designHomeX(int cell)
{
    return kHomeColumns[static_cast<std::size_t>(cell % 3)];
}
float designSlotX(int cell)
{
    return kSlotColumns[static_cast<std::size_t>(cell % 3)];
}
float designCellY(int cell)
{
    return kRows[static_cast<std::size_t>(cell / 3)];
}

Form makeForm()
{
    Form form;
    Controls& c = form.controls;
    c.cmndStart = pushButton(280, 136, {255, 0, 0}, 13, kStartCaption, true);
    c.cmndCharenge = pushButton(280, 184, {255, 0, 0}, 13, "チャレンジ", false);
    c.cmndKaito = pushButton(280, 232, {128, 128, 255}, 16, "解答", false);

    c.lblMsg = label(16, 8, 513, 57, kBlack, std::nullopt, {19, true, false}, Align::Left, false, "");
    c.lblMsg2 = label(15, 8, 513, 57, {255, 0, 255}, std::nullopt, {27, true, true}, Align::Left, false, "");
    c.lblMsg2.shown = false;
    c.lblLevel = label(274, 80, 69, 33, kBlack, Rgb{255, 128, 255}, {32, true, false}, Align::Centre, true, "初級");
    c.lblLevel.shown = false;
    c.lblScore = label(571, 32, 38, 24, {0, 0, 128}, std::nullopt, {24, true, true}, Align::Right, true, " 0  ");
    c.lblScore.shown = false;
    c.lblSeikai = label(544, 8, 35, 16, {192, 0, 0}, std::nullopt, {16, true, false}, Align::Left, true, "正解");
    c.lblSeikai.shown = false;

    c.imgRogo.kind = ControlKind::Banner;
    c.imgRogo.left = 344;
    c.imgRogo.top = 352;
    c.imgRogo.width = 170;
    c.imgRogo.height = 33;
    c.imgRogo.shown = false;

    for (int cell = 0; cell < kPictures; ++cell) {
        const auto i = static_cast<std::size_t>(cell);
        const float y = designCellY(cell);
        c.img1[i] = frame(designHomeX(cell), y, cell, false);
        // The copy starts on the same cell with the same picture as its panel: img1[15] matches
        // img1[3], at left 16 and top 168.
        c.img1[i + kPictures] = frame(designHomeX(cell), y, cell, false);
        // Slots start without a picture, which -1 stands for. Those of cells 2 to 9 begin shown,
        // the other four hidden.
        c.img2[i] = frame(designSlotX(cell), y, -1, cell >= 2 && cell <= 9);
        // In the top row the frame ends at 72 + 57 = 129 and this label runs from 136 to 161,
        // clear of the next row at 168.
        c.lbl1[i] = label(designHomeX(cell), y + kDesignLabelDrop, kFrameWidth, 25, kBlack, kCorrectYellow,
                          {13, true, false}, Align::Centre, false, "Label");
        c.lbl2[i] = label(designSlotX(cell), y + kDesignLabelDrop, kFrameWidth, 20, kBlack, kSlotGreen,
                          {13, true, false}, Align::Centre, false, "Label");
    }
    return form;
}

}  // namespace rukimo
