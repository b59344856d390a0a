#pragma once

// Every window is laid out in twips, 15 to a pixel at 96 dpi, and in MS Sans Serif at pixel
// sizes (8.25 pt is 11 px), so that it looks the same whatever dpi the desktop reports.

#include <QFont>
#include <QRect>
#include <QStringList>

class QScreen;
class QWidget;

namespace sarkelo {

inline constexpr int kTwipsPerPixel = 15;

// Twips to pixels, rounded to the nearest pixel.
int twips(int value);
QRect twipsRect(int left, int top, int width, int height);

// Pixel sizes of the point sizes the windows use.
inline constexpr int kPx8_25pt = 11;
inline constexpr int kPx9_75pt = 13;
inline constexpr int kPx12pt = 16;
inline constexpr int kPx13_5pt = 18;

// MS Sans Serif is not on Linux; Liberation Sans is the closest free face. Call once, after the
// application object exists and before any window is built.
void installFontSubstitutes();

// Centres a top-level window on a screen's available area (its own screen when none is given),
// by its frame where the desktop has said how wide the frame is, else by its client area.
void centreOnScreen(QWidget *window, const QScreen *screen = nullptr);

QFont msSansSerif(int pixelSize = kPx8_25pt, bool bold = false);

// Liberation Sans runs a few percent wider than the face these layouts were drawn for, so a line
// that fitted its box would wrap a last word onto a line of its own. Returns the font set just
// tight enough for the widest of `lines` to fit `room` pixels when a few percent do it, and the
// font unchanged otherwise (a line that is meant to wrap still wraps).
QFont fittedFont(const QFont &font, const QStringList &lines, int room);

} // namespace sarkelo
