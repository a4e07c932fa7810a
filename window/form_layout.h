#pragma once

#include <QRect>
#include <QSize>

// Where FormMain's controls stand. The layout was drawn in twips (1/1440 inch); at 96 dots per
// inch 15 twips make one pixel, and Qt's high-DPI scaling carries the pixels to other screens.
namespace lumeno::form_layout {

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

// Relative to the client area, except the option buttons, which stand in Frame1.
inline constexpr Twips kTextTemp{4800, 3720, 4815, 2010};
inline constexpr Twips kTextFlag{2400, 600, 615, 495};
inline constexpr Twips kList2{120, 3720, 4575, 2010};
inline constexpr Twips kList1{120, 1440, 9495, 2010};
inline constexpr Twips kFrame1{120, 480, 2175, 615};
inline constexpr Twips kOption1{120, 240, 855, 255};
inline constexpr Twips kOption2{1080, 240, 975, 255};
inline constexpr Twips kCmdScan{5760, 120, 1095, 375};
inline constexpr Twips kText1{1080, 120, 4575, 270};
inline constexpr Twips kLabel5{6240, 6000, 3375, 255};
// Label2, Label3 and Label4 fit their size to their caption; only their corner is fixed.
inline constexpr Twips kLabel4{4800, 3480, 720, 180};
inline constexpr Twips kLabel3{120, 3480, 1350, 180};
inline constexpr Twips kLabel2{120, 1200, 1080, 180};
inline constexpr Twips kLabelState{120, 5760, 9375, 495};
inline constexpr Twips kLabel1{120, 120, 975, 255};

// The marker box's face: SimSun where installed (Windows fonts), else the CJK serif face Debian
// ships, which looks closest to it.
inline constexpr const char* kMarkerFontFamily = "SimSun";
inline constexpr const char* kMarkerFontFallback = "Noto Serif CJK SC";
inline constexpr double kMarkerFontPoints = 21.75;

// The font every other control uses: the desktop's own face, at the size the fixed layout was
// drawn for.
inline constexpr double kWindowFontPoints = 9;
inline constexpr double kCreditsFontPoints = 8;

} // namespace lumeno::form_layout
