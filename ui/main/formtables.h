#pragma once

// The calculator window's layout: where every control stands, in twips, with its caption,
// font and place in the keyboard order.

#include "formbuilder.h"

#include <span>

namespace sarkelo {

// The summary panel across the top of the client area.
std::span<const ControlSpec> summaryPanelTable();

// The rule under the menu bar and the lines joining each summary label to its factor's tab.
std::span<const LineSpec> lineTable();

// The controls of factor page 1..6, inside the page frame.
std::span<const ControlSpec> pageTable(int page);

// The controls of an Exact Calculation frame that stay enabled in either mode (the multiplier
// field, its caption, and the unit on every page but the first), laid over the frame rather than
// inside it so that they keep their own enabled state and look.
std::span<const char *const> overlaidControls();

// Accessible names and descriptions of the controls whose captions do not say it all.
std::span<const AccessibleSpec> accessibleTable();

// The tab strip, and the one place its six page frames share over its page area.
inline constexpr int kTabStripLeft = 75;
inline constexpr int kTabStripTop = 2100;
inline constexpr int kTabStripWidth = 8295;
inline constexpr int kTabStripHeight = 6495;
inline constexpr int kTabStripTab = 1;
inline constexpr const char *kTabCaptions[]
    = {"Horizontal", "Vertical", "Distance", "Asymmetric", "Frequency", "Coupling"};
inline constexpr int kPageLeft = 195;
inline constexpr int kPageTop = 2460;
inline constexpr int kPageWidth = 8055;
inline constexpr int kPageHeight = 6015;
inline constexpr int kPageTab[] = {0, 2, 3, 4, 5, 6};

// The client area below the menu bar.
inline constexpr int kClientWidth = 8430;
inline constexpr int kClientHeight = 8655;

} // namespace sarkelo
