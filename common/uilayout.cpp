#include "uilayout.h"

#include <QFontMetricsF>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace sarkelo {

int twips(int value)
{
    return static_cast<int>(std::lround(static_cast<double>(value) / kTwipsPerPixel));
}

QRect twipsRect(int left, int top, int width, int height)
{
    return {twips(left), twips(top), twips(width), twips(height)};
}

void centreOnScreen(QWidget *window, const QScreen *screen)
{
    if (!screen) {
        screen = window->screen();
    }
    if (!screen) {
        return;
    }
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

void installFontSubstitutes()
{
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
}

QFont msSansSerif(int pixelSize, bool bold)
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

QFont fittedFont(const QFont &font, const QStringList &lines, int room)
{
    constexpr double kMostTightening = 7.0; // percent
    const auto widest = [&lines](const QFont &f) {
        const QFontMetricsF metrics(f);
        double width = 0.0;
        for (const QString &line : lines) {
            width = std::max(width, metrics.horizontalAdvance(line));
        }
        return width;
    };
    const double needed = widest(font);
    if (needed <= room || needed * (100.0 - kMostTightening) > room * 100.0) {
        return font;
    }
    // Letter spacing does not scale the advance exactly; tighten until the line fits.
    // The steps are counted in whole numbers: subtracting 0.5 at a time from the start is exact,
    // and a counter that is not a float cannot drift past the limit.
    QFont fitted = font;
    const double start = std::floor(100.0 * room / needed * 10.0) / 10.0;
    for (int step = 0; start - 0.5 * step >= 100.0 - kMostTightening; ++step) {
        fitted.setLetterSpacing(QFont::PercentageSpacing, start - 0.5 * step);
        if (widest(fitted) <= room) {
            return fitted;
        }
    }
    return font;
}

} // namespace sarkelo
