#pragma once
// The game window as plain data: the state fields of Form1, every control's
// look and place, and the text drawn on the window background.
//
// The control names tie the code to the window's controls and read as they
// were first written: a type prefix, then a romanised Japanese word.
//   Cmnd  a push button     CmndStart (スタート), CmndCharenge (チャレンジ,
//                            the challenge), CmndKaito (解答, the answer)
//   Lbl   a text label      LblMsg and LblMsg2 (the two lines of the message),
//                            LblLevel (the level name), LblSeikai (正解, the
//                            caption "correct" over the score), LblScore
//   Img   a picture frame   ImgRogo (the logo: the credit banner of the title)
//   Img1  the panels: img1[0..11] are the twelve pictures the player drags;
//         img1[12..23] are copies of them that show the memorised layout
//         beside the answer once it is checked
//   Img2  the twelve answer slots on the right-hand grid
//   Lbl1  the name under each panel while memorising
//   Lbl2  the name under each answer slot during the drag
// Form1 is the window itself; its state fields come first, in the order the
// game has always kept them.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/play_settings.h"
#include "core/record_place.h"

namespace rukimo {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(Rgb, Rgb) = default;
};

struct FontSpec {
    int pixelSize = 13;
    bool bold = false;
    bool italic = false;
    friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

enum class Align { Left, Centre, Right };
enum class ControlKind { PushButton, Label, PictureFrame, Banner };

struct Control {
    ControlKind kind = ControlKind::Label;
    float left = 0, top = 0;
    int width = 0, height = 0;
    std::string caption;
    Rgb textColour{};
    std::optional<Rgb> background;  // none: transparent; buttons: the face colour
    FontSpec font{};
    Align align = Align::Left;
    bool autoSize = false;
    float autoSizeLeft = 0;  // an auto-sized label's own left edge, from which it grows
    bool shown = false;
    bool enabled = true;
    int picture = -1;  // picture index shown by a frame, -1 for none
    bool border = false;

    bool contains(float x, float y) const
    {
        return x >= left && y >= top && x < left + static_cast<float>(width) && y < top + static_cast<float>(height);
    }
};

enum class Role : std::uint8_t {
    WindowBackground,  // the window itself, where no control stands
    CmndStart,
    CmndCharenge,
    CmndKaito,
    LblMsg,
    LblMsg2,
    LblLevel,
    LblScore,
    LblSeikai,
    ImgRogo,
    Img1,
    Img2,
    Lbl1,
    Lbl2,
};

struct ControlId {
    Role role = Role::WindowBackground;
    int index = 0;
    friend bool operator==(ControlId, ControlId) = default;
};

inline constexpr int kPictures = 12;

// The window itself: its caption, which also titles its message boxes, the
// size of its client area and the colour of its background.
inline constexpr std::string_view kTitle = "ルキモ";
inline constexpr int kClientWidth = 631;
inline constexpr int kClientHeight = 456;
inline constexpr Rgb kBackground{192, 192, 255};

// How the board's controls stand to one another: a name label stands
// kLabelDrop below the top of the frame it names, and a panel whose left
// edge lies right of kAnswerGridLeft lies on the answer grid.
inline constexpr float kLabelDrop = 60;
inline constexpr float kAnswerGridLeft = 280;

using Int16 = std::int16_t;

// Form1's state, in its documented order.
struct Form1State {
    std::array<std::string, kPictures> nameList{};
    std::string appDir;  // bytes of the program directory, ending in '/'
    Int16 level = 0;
    Int16 lastCell = 0;
    bool dragEnabled = false;
    Int16 placedCount = 0;
    std::array<float, kPictures> homeX{}, homeY{};
    std::array<float, kPictures> slotX{}, slotY{};
    std::array<Int16, kPictures> pictureCell{};
    std::array<Int16, kPictures> shuffledCell{};
    Int16 score = 0;
    Int16 tickCount = 0;
    bool inTitle = false;
    Int16 savedLevel = 0;
    bool closeAllowed = false;
};

struct Controls {
    Control cmndStart, cmndCharenge, cmndKaito;
    Control lblMsg, lblMsg2, lblLevel, lblScore, lblSeikai, imgRogo;
    std::array<Control, 2 * kPictures> img1;  // 0-11 panels, 12-23 answer copies
    std::array<Control, kPictures> img2;      // answer slots
    std::array<Control, kPictures> lbl1;      // panel labels
    std::array<Control, kPictures> lbl2;      // slot labels
};

struct DrawnText {
    std::string text;
    Rgb colour;
    int x = 0, y = 0;  // top-left corner of the text
    friend bool operator==(const DrawnText&, const DrawnText&) = default;
};

// The window's persistent background drawing.
struct Surface {
    Rgb drawingColour{0, 0, 255};
    FontSpec windowFont{48, true, true};
    std::vector<DrawnText> texts;
};

struct Form {
    Form1State state;
    Controls controls;
    Surface surface;
    bool timerRunning = false;
    std::string helpFile;
    RecordPlace record;  // the record.dat read at the title end and written on saving
    PlaySettings settings;
};

Control& control(Form& form, ControlId id);
const Control& control(const Form& form, ControlId id);

// Every control from the topmost to the lowest: the push buttons, then the
// labels above the picture frames, down to the answer slots. The window is
// painted bottom to top in this order, and a press or a drop goes to the
// topmost shown control under the pointer.
const std::vector<ControlId>& stackingTopToBottom();

}  // namespace rukimo
