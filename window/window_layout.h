#pragma once

#include <QRect>
#include <QSize>

// Where MainWindow's controls stand. The layout was drawn in twips (1/1440 inch); at 96 dots per
// inch 15 twips make one pixel, and Qt's high-DPI scaling carries the pixels to other screens.
namespace lumeno::window_layout {

struct Twips {
    int left;
    int top;
    int width;
    int height;
};

inline constexpr int kTwipsPerPixel = 15;

constexpr QRect toPixels(Twips t) {
    return {t.left / kTwipsPerPixel, t.top / kTwipsPerPixel, t.width / kTwipsPerPixel, t.height / kTwipsPerPixel};
}

inline constexpr QSize kClientArea{9645 / kTwipsPerPixel, 6330 / kTwipsPerPixel};

// Relative to the client area, except the option buttons, which stand in modeFrame.
inline constexpr Twips kPageSourceBox{4800, 3720, 4815, 2010};
inline constexpr Twips kMarkerBox{2400, 600, 615, 495};
inline constexpr Twips kMailList{120, 3720, 4575, 2010};
inline constexpr Twips kPageList{120, 1440, 9495, 2010};
inline constexpr Twips kModeFrame{120, 480, 2175, 615};
inline constexpr Twips kSubPageOption{120, 240, 855, 255};
inline constexpr Twips kCurrentPageOption{1080, 240, 975, 255};
inline constexpr Twips kScanButton{5760, 120, 1095, 375};
inline constexpr Twips kAddressBox{1080, 120, 4575, 270};
inline constexpr Twips kCreditsLine{6240, 6000, 3375, 255};
// pageCounter, mailCounter and pageSourceCaption fit their size to their caption; only their corner is fixed.
inline constexpr Twips kPageSourceCaption{4800, 3480, 720, 180};
inline constexpr Twips kMailCounter{120, 3480, 1350, 180};
inline constexpr Twips kPageCounter{120, 1200, 1080, 180};
inline constexpr Twips kStatusLabel{120, 5760, 9375, 495};
inline constexpr Twips kAddressCaption{120, 120, 975, 255};
// Beside the marker box, on the line of the option buttons: the choice to list valid addresses alone.
inline constexpr Twips kValidOnlyOption{3135, 720, 1905, 255};
// Beside it, to the scan button's right edge: the choice to run each page's scripts too.
inline constexpr Twips kScriptsOption{5160, 720, 1695, 255};

// The marker box's face: SimSun where installed (Windows fonts), else the CJK serif face Debian
// ships, which looks closest to it.
inline constexpr const char* kMarkerFontFamily = "SimSun";
inline constexpr const char* kMarkerFontFallback = "Noto Serif CJK SC";
inline constexpr double kMarkerFontPoints = 21.75;

// The font every other control uses: the desktop's own face, at the size the fixed layout was
// drawn for.
inline constexpr double kWindowFontPoints = 9;
inline constexpr double kCreditsFontPoints = 8;

} // namespace lumeno::window_layout
