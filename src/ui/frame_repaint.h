#pragma once
// A window whose frame changes after it shows is painted again whole.

class QWidget;

namespace yubimaru {

// Repaints the window's content whenever the frame around it changes size: a compositor that
// switches to client-side decorations after the window shows (sway's `border csd`) has Qt 6.4
// draw a title bar of its own, and the labels that fill their background through the palette
// are then left unpainted, showing the desktop through them. Call it once the window has been
// shown (it watches the window's native window); calling it again changes nothing.
void repaintOnFrameChange(QWidget* window);

}  // namespace yubimaru
