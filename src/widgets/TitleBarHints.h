// What a dialog asks of an X11 window manager for its title bar.
#pragma once

class QWidget;

// The buttons a dialog's title bar may have; it may be moved, never resized.
enum class TitleBarButtons { None, CloseOnly };

// Asks for a title bar with those buttons and no other. The toolkit's own request cannot say
// so: a window with a close button also asks for the window menu's, and one with none leaves
// which buttons to draw to the window manager. Elsewhere than on X11 (Wayland, off screen)
// there is nothing to ask. Call before the window is first shown.
void AskForTitleBarButtons(QWidget& window, TitleBarButtons buttons);
