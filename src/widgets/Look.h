// The game's look in one place: the type it writes in, every colour it paints with, the size of
// its buttons and name boxes. A change of look is one edit here; where the controls stand is
// each window's own layout.
#pragma once

#include <QColor>
#include <QFont>

class QLineEdit;
class QWidget;

namespace Look {

// The type every window and dialog writes in, sized in pixels so that the game looks the same
// at any screen resolution.
QFont TextFont(bool bold = false);
// The same type with its weight left open: a control takes it from the window it lies on, a
// window from the desktop's default font.
QFont TextFontOpenWeight();
// The rounded type of the dialogs' titles.
QFont TitleFont(int pixelSize, bool bold = false);

// The dialogs' titles: teal over a silver shadow. The About dialog's author line is in it too.
inline constexpr QColor kTitleInk{0, 128, 128};
inline constexpr QColor kTitleShadow{192, 192, 192};
// The navy that sets the game's own words apart from the desktop's: the quick help, the best
// players' column headings, a name as it is typed.
inline constexpr QColor kAccentInk{0, 0, 128};
// The two sides of an engraved edge: dark above and left, light below and right.
inline constexpr QColor kEdgeShadow{128, 128, 128};
inline constexpr QColor kEdgeHighlight{255, 255, 255};

// The flat buttons: a thin brown-grey border and black caption, lit gold under the pointer.
inline constexpr QColor kButtonBorder{153, 143, 130};
inline constexpr QColor kButtonLitFace{216, 190, 10};
inline constexpr QColor kButtonInk{0, 0, 0};
// The board: silver between the cells, grey lines around them.
inline constexpr QColor kBoardBackground{192, 192, 192};
inline constexpr QColor kBoardGridLine{128, 128, 128};
// The face of the player whose turn it is.
inline constexpr QColor kCurrentPlayerFace{255, 255, 0};
// The best players' table: its grey title over a white shadow, the best result in green, the
// others in teal, and the rank of a result just entered in red.
inline constexpr QColor kBestTitleInk{128, 128, 128};
inline constexpr QColor kBestTitleShadow{255, 255, 255};
inline constexpr QColor kFirstRankInk{0, 128, 0};
inline constexpr QColor kOtherRanksInk{0, 128, 128};
inline constexpr QColor kNewRankInk{255, 0, 0};
// The About dialog's face.
inline constexpr QColor kAboutFace{255, 255, 255};

// The face of buttons and panels, as the desktop's palette has it: the main window and the
// quick help lie on it, and a player's name not marked as playing.
QColor FaceColour(const QWidget& widget);

// The size of every dialog's flat buttons.
inline constexpr int kButtonWidth = 86;
inline constexpr int kButtonHeight = 22;

// A name box's height; the caption beside one is as high, so that both texts share a line.
inline constexpr int kNameBoxHeight = 21;

// How wide `characters` letters W are in the font: W is the widest letter a name is likely to
// hold, so a name that long fits whole.
int WideNameWidth(const QFont& font, int characters);
// A width at which the box shows `characters` wide letters whole, without scrolling.
int NameBoxWidth(const QLineEdit& box, int characters);

}  // namespace Look
