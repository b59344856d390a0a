#include "formtables.h"

#include <QPalette>

namespace sarkelo {
namespace {

using enum Kind;

constexpr int k13 = kPx9_75pt;
constexpr int k18 = kPx13_5pt;
constexpr int k11 = kPx8_25pt;

// clang-format off
constexpr ControlSpec kSummary[] = {
    // name                 in       kind           caption                        left   top  width height tab  font  bold
    {"lblRWL",              nullptr, Label,         "Recommended Weight Limit:",    195,    60, 3015,  255,  15, k13, true},
    {"lblRWLResult",        nullptr, GreyLabel,     "",                            3435,    60,  690,  300,  12, k13},
    {"lblRWLUnit",          nullptr, Label,         "kg",                          4200,   120,  270,  255,  98},
    {"lblLI",               nullptr, Label,         "Lifting Index:",              5955,    60, 1335,  255,  14, k13, true},
    {"lblLIResult",         nullptr, GreyLabel,     "",                            7515,    60,  690,  300,  13, k13},
    {"Shape1",              nullptr, Bar,           nullptr,                        -45,   450, 9375,   30, kNoTab},
    {"lblWeightHandled",    nullptr, Label,         "Weight Handled:",              195,   540, 1575,  255,  23},
    {"txtWeightHandled",    nullptr, TextField,     "",                            1560,   540,  930,  285,  11},
    {"lblWHUnit",           nullptr, Label,         "kg",                          2580,   600,  270,  255,  97},
    {"lblTaskDetails",      nullptr, Label,         "Task Details:",               3060,   540, 1335,  255,  84},
    {"txtTaskDetails",      nullptr, MultiLineText, "",                            4095,   540, 4155,  615,  85},
    {"Shape2",              nullptr, Bar,           nullptr,                        -45,  1260, 9375,   30, kNoTab},
    {"lblMultipliers",      nullptr, Label,         "Multipliers:",                 195,  1380, 1095,  255,  92, k13, true},
    {"cmdPrintPreview",     nullptr, Button,        "Print Preview",               6120,  1560, 1575,  375,  93},
    {"lblHM",               nullptr, GreyLabel,     "",                             435,  1740,  450,  255,  21},
    {"lblVM",               nullptr, GreyLabel,     "",                            1395,  1740,  450,  255,  20},
    {"lblDM",               nullptr, GreyLabel,     "",                            2115,  1740,  450,  255,  19},
    {"lblAM",               nullptr, GreyLabel,     "",                            2835,  1740,  450,  255,  18},
    {"lblFM",               nullptr, GreyLabel,     "",                            3915,  1740,  450,  255,  17},
    {"lblCM",               nullptr, GreyLabel,     "",                            4755,  1740,  450,  255,  16},
    {"lblLC",               nullptr, GreyLabel,     "23",                          7515,  2100,  450,  255,  22},
};

constexpr LineSpec kLines[] = {
    {"Line7",    0,    0, 8520,    0, QPalette::Mid},
    {"Line8",    0,   20, 8520,   20, QPalette::Base},
    {"Line1",  435, 1980,   75, 2340, QPalette::WindowText},
    {"Line2", 1395, 1980, 1035, 2340, QPalette::WindowText},
    {"Line3", 2115, 1980, 1755, 2340, QPalette::WindowText},
    {"Line4", 2835, 1980, 2475, 2340, QPalette::WindowText},
    {"Line5", 3915, 1980, 3555, 2340, QPalette::WindowText},
    {"Line6", 4755, 1980, 4395, 2340, QPalette::WindowText},
};

constexpr ControlSpec kPage1[] = {
    {"optFrame1Exact",      "Frame1",        Option,        "",                             120,  220,  255,  255, 31},
    {"Frame1Exact",         "Frame1",        GroupFrame,    "Exact Calculation",            240,  240, 7575,  975, 24, k11, true},
    {"lblFrame1HL",         "Frame1Exact",   Label,         "Horizontal Location (H) : Where HM = 25/H", 1080, 360, 1815, 495, 29},
    {"txtFrame1HL",         "Frame1Exact",   TextField,     "",                            2880,  360,  450,  285, 26},
    {"lblFrame1cm",         "Frame1Exact",   Label,         "cm",                          3360,  480,  375,  255, 27},
    {"lblFrame1HM",         "Frame1Exact",   Label,         "Horizontal Multiplier (HM) :", 4080, 360, 1935,  375, 28},
    {"txtFrame1HM",         "Frame1Exact",   GreyTextField, "",                            6000,  360,  450,  285, 25},
    {"optFrame1General",    "Frame1",        Option,        "",                             120, 1300,  255,  255, 86},
    {"Frame1General",       "Frame1",        GroupFrame,    "General Approximation",        240, 1320, 7575, 4455, 30, k11, true},
    {"picFrame1",           "Frame1General", Picture,       ":/sarkelo/frame1.jpg",         840,  840, 5775, 2655, 35},
    {"optFrame1Option1",    "Frame1General", Option,        "Good",                        1320, 3600,  975,  255, 32},
    {"optFrame1Option2",    "Frame1General", Option,        "Fair",                        3360, 3600,  735,  255, 33},
    {"optFrame1Option3",    "Frame1General", Option,        "Poor",                        5040, 3600,  735,  255, 34},
};

constexpr ControlSpec kPage2[] = {
    {"optFrame2Exact",      "Frame2",        Option,        "",                             120,  220,  255,  255, 36},
    {"Frame2Exact",         "Frame2",        GroupFrame,    "Exact Calculation",            240,  240, 7575,  975, 87, k11, true},
    // The blanks push the formula onto the label's second line.
    {"lblFrame2VL",         "Frame2Exact",   Label,         "Vertical Location (V) :             Where VM = 1 - (0.003|V - 75|)", 960, 360, 2295, 465, 91},
    {"txtFrame2VL",         "Frame2Exact",   TextField,     "",                            3240,  360,  450,  285, 89},
    {"lblFrame2cm",         "Frame2Exact",   Label,         "cm",                          3720,  480,  375,  255, 94},
    {"lblFrame2VM",         "Frame2Exact",   Label,         "Vertical Multiplier (VM) :",  4200,  360, 1695,  255, 90},
    {"txtFrame2VM",         "Frame2Exact",   GreyTextField, "",                            6000,  360,  450,  285, 88},
    {"optFrame2General",    "Frame2",        Option,        "",                             120, 1305,  255,  255, 37},
    {"Frame2General",       "Frame2",        GroupFrame,    "General Approximation",        240, 1320, 7575, 4455, 38, k11, true},
    {"picFrame2",           "Frame2General", Picture,       ":/sarkelo/frame2.jpg",         840,  360, 6015, 3615, 42},
    {"optFrame2Option1",    "Frame2General", Option,        "Good",                        1080, 4080,  855,  255, 40},
    {"optFrame2Option2",    "Frame2General", Option,        "Fair",                        3360, 4080,  855,  255, 41},
    {"optFrame2Option3",    "Frame2General", Option,        "Poor",                        5640, 4080,  855,  255, 39},
};

constexpr ControlSpec kPage3[] = {
    {"optFrame3Exact",      "Frame3",        Option,        "",                             120,  220,  255,  255, 49},
    {"Frame3Exact",         "Frame3",        GroupFrame,    "Exact Calculation",            240,  240, 7575,  975, 50, k11, true},
    {"lblFrame3VTDV",       "Frame3Exact",   Label,         "Vertical Travel Distance Variable (D) : Where DM = 0.82 + (4.5 / D)", 720, 360, 2775, 495, 54},
    {"txtFrame3VTDV",       "Frame3Exact",   TextField,     "",                            3600,  360,  450,  285, 52},
    {"lblFrame3cm",         "Frame3Exact",   Label,         "cm",                          4080,  480,  375,  255, 95},
    {"lblFrame3DM",         "Frame3Exact",   Label,         "Distance Multiplier (DM) :",  4680,  360, 2295,  255, 53},
    {"txtFrame3DM",         "Frame3Exact",   GreyTextField, "",                            6600,  360,  450,  285, 51},
    {"optFrame3General",    "Frame3",        Option,        "",                             120, 1300,  255,  255, 48},
    {"Frame3General",       "Frame3",        GroupFrame,    "General Approximation",        240, 1320, 7575, 4455, 43, k11, true},
    {"picFrame3",           "Frame3General", Picture,       ":/sarkelo/frame3.jpg",         120,  600, 7335, 2655, 44},
    {"optFrame3Option1",    "Frame3General", Option,        "Good",                         960, 3480,  855,  255, 46},
    {"optFrame3Option2",    "Frame3General", Option,        "Fair",                        3360, 3480,  855,  255, 45},
    {"optFrame3Option3",    "Frame3General", Option,        "Poor",                        5520, 3480,  855,  255, 47},
};

constexpr ControlSpec kPage4[] = {
    {"optFrame4Exact",      "Frame4",        Option,        "",                             120,  220,  255,  255, 56},
    {"Frame4Exact",         "Frame4",        GroupFrame,    "Exact Calculation",            240,  240, 7575,  975, 55, k11, true},
    {"lblFrame4AA",         "Frame4Exact",   Label,         "Asymmetric Angle (A) : Where AM = 1 - (0.0032A)", 1080, 360, 1935, 495, 65},
    {"txtFrame4AA",         "Frame4Exact",   TextField,     "",                            3120,  360,  450,  285, 63},
    {"lblFrame4Deg",        "Frame4Exact",   Label,         "\u00B0",                      3600,  360,  135,  255, 96, k18},
    {"lblFrame4AM",         "Frame4Exact",   Label,         "Asymmetric Multiplier (AM) :", 4200, 360, 2535,  375, 66},
    {"txtFrame4AM",         "Frame4Exact",   GreyTextField, "",                            6240,  360,  450,  285, 64},
    {"optFrame4General",    "Frame4",        Option,        "",                             120, 1300,  255,  255, 57},
    {"Frame4General",       "Frame4",        GroupFrame,    "General Approximation",        240, 1320, 7575, 4455, 58, k11, true},
    {"picFrame4",           "Frame4General", Picture,       ":/sarkelo/frame4.jpg",         120,  720, 7335, 2775, 62},
    {"optFrame4Option1",    "Frame4General", Option,        "Good",                         960, 3600,  855,  255, 60},
    {"optFrame4Option2",    "Frame4General", Option,        "Fair",                        3360, 3600,  855,  255, 61},
    {"optFrame4Option3",    "Frame4General", Option,        "Poor",                        5520, 3600,  855,  255, 59},
};

constexpr ControlSpec kPage5[] = {
    {"Frame5Duration",      "Frame5",         GroupFrame,    "Work Duration",                  360,  240, 3855, 1815, 67},
    {"optFrame5Short",      "Frame5Duration", Option,        "Short (less than 1 hour)",       360,  480, 2655,  255, 69, k11, false, "Less than 1 hour"},
    {"optFrame5Medium",     "Frame5Duration", Option,        "Medium (between 1 && 2 hours)",  360,  840, 3015,  255, 73},
    {"optFrame5Long",       "Frame5Duration", Option,        "Long (between 2 && 8 hours)",    360, 1200, 3015,  255, 70},
    {"Frame5Location",      "Frame5",         GroupFrame,    "Vertical Location",              360, 2280, 3855, 1215, 68},
    {"optFrame5Stooping",   "Frame5Location", Option,        "Stooping (less than 75cm)",      240,  360, 3135,  255, 71},
    {"optFrame5NotStooping","Frame5Location", Option,        "Not Stooping (greater than 75cm)", 240, 720, 3255,  255, 72},
    {"lblFrame5Frequency",  "Frame5",         Label,         "Frequency (Lifts / min):",      4920,  360, 2175,  255, 76},
    {"txtFrame5Frequency",  "Frame5",         GreyTextField, "<=0.2",                         6720,  360,  570,  285, 75},
    {"updownFrame5",        "Frame5",         Spinner,       nullptr,                         7320,  315,  240,  375, 74},
    {"lblFrame5FM",         "Frame5",         Label,         "Frequency Multiplier:",         4920, 1080, 2175,  255,  8},
    {"txtFrame5FM",         "Frame5",         GreyTextField, "",                              6720, 1080,  450,  285,  7},
};

constexpr ControlSpec kPage6[] = {
    {"Frame6Coupling",      "Frame6",         GroupFrame,    "Coupling Type",                  360,  240, 3855, 1815, 80},
    {"optFrame6Good",       "Frame6Coupling", Option,        "Good (handles / comfortable grip)", 360, 480, 3375, 255, 83},
    {"optFrame6Fair",       "Frame6Coupling", Option,        "Fair (slightly uncomfortable grip)", 360, 840, 3255, 255, 81},
    {"optFrame6Poor",       "Frame6Coupling", Option,        "Poor (hard to handle)",          360, 1200, 3375,  255, 82},
    {"Frame6Location",      "Frame6",         GroupFrame,    "Vertical Location",              360, 2280, 3855, 1215, 77},
    {"optFrame6Stooping",   "Frame6Location", Option,        "Stooping (less than 75cm)",      240,  360, 3135,  255, 79},
    {"optFrame6NotStooping","Frame6Location", Option,        "Not Stooping (greater than 75cm)", 240, 720, 3255,  255, 78},
    {"lblFrame6CM",         "Frame6",         Label,         "Coupling Multiplier:",          4920,  360, 1815,  255, 10},
    {"txtFrame6CM",         "Frame6",         GreyTextField, "",                              6720,  360,  450,  285,  9},
};

constexpr const char *kOverlaid[] = {
    "lblFrame1HM", "txtFrame1HM",
    "lblFrame2cm", "lblFrame2VM", "txtFrame2VM",
    "lblFrame3cm", "lblFrame3DM", "txtFrame3DM",
    "lblFrame4Deg", "lblFrame4AM", "txtFrame4AM",
};

// A field is named by the caption beside it. The options beside a group frame have no caption of
// their own and take the frame's. Results and summary labels are announced by their value and
// described by what they are; the illustrations by what they show.
constexpr AccessibleSpec kAccessible[] = {
    // control              label                  name                     description
    {"txtWeightHandled",    "lblWeightHandled",    nullptr,                 "kilograms"},
    {"txtTaskDetails",      "lblTaskDetails",      nullptr,                 nullptr},
    {"lblRWLResult",        nullptr,               nullptr,                 "Recommended Weight Limit, kilograms"},
    {"lblLIResult",         nullptr,               nullptr,                 "Lifting Index"},
    {"lblHM",               nullptr,               nullptr,                 "Horizontal Multiplier (HM)"},
    {"lblVM",               nullptr,               nullptr,                 "Vertical Multiplier (VM)"},
    {"lblDM",               nullptr,               nullptr,                 "Distance Multiplier (DM)"},
    {"lblAM",               nullptr,               nullptr,                 "Asymmetric Multiplier (AM)"},
    {"lblFM",               nullptr,               nullptr,                 "Frequency Multiplier (FM)"},
    {"lblCM",               nullptr,               nullptr,                 "Coupling Multiplier (CM)"},

    {"optFrame1Exact",      nullptr,               "Exact Calculation",     nullptr},
    {"optFrame1General",    nullptr,               "General Approximation", nullptr},
    {"txtFrame1HL",         "lblFrame1HL",         nullptr,                 "centimetres"},
    {"txtFrame1HM",         "lblFrame1HM",         nullptr,                 nullptr},
    {"picFrame1",           nullptr,               "Horizontal Location: Good, Fair, Poor",
     "The load held against the body, upright; the load held at forearm's length, slightly bent; "
     "the load held far out with the trunk bent forward"},

    {"optFrame2Exact",      nullptr,               "Exact Calculation",     nullptr},
    {"optFrame2General",    nullptr,               "General Approximation", nullptr},
    {"txtFrame2VL",         "lblFrame2VL",         nullptr,                 "centimetres"},
    {"txtFrame2VM",         "lblFrame2VM",         nullptr,                 nullptr},
    {"picFrame2",           nullptr,               "Vertical Location: Good, Fair, Poor",
     "The load at waist height; the load at shoulder height and at knee height; the load overhead "
     "and at floor level"},

    {"optFrame3Exact",      nullptr,               "Exact Calculation",     nullptr},
    {"optFrame3General",    nullptr,               "General Approximation", nullptr},
    {"txtFrame3VTDV",       "lblFrame3VTDV",       nullptr,                 "centimetres"},
    {"txtFrame3DM",         "lblFrame3DM",         nullptr,                 nullptr},
    {"picFrame3",           nullptr,               "Vertical Travel Distance: Good, Fair, Poor",
     "A lift with no vertical travel; a moderate vertical travel, shoulder to knee; a large "
     "vertical travel, overhead to floor"},

    {"optFrame4Exact",      nullptr,               "Exact Calculation",     nullptr},
    {"optFrame4General",    nullptr,               "General Approximation", nullptr},
    {"txtFrame4AA",         "lblFrame4AA",         nullptr,                 "degrees"},
    {"txtFrame4AM",         "lblFrame4AM",         nullptr,                 nullptr},
    {"picFrame4",           nullptr,               "Asymmetric Angle: Good, Fair, Poor",
     "The trunk upright facing forward, seen from behind; a slight twist; a strong twist, seen "
     "from above"},

    {"txtFrame5Frequency",  "lblFrame5Frequency",  nullptr,                 nullptr},
    {"updownFrame5",        "lblFrame5Frequency",  nullptr,                 nullptr},
    {"txtFrame5FM",         "lblFrame5FM",         nullptr,                 nullptr},
    {"txtFrame6CM",         "lblFrame6CM",         nullptr,                 nullptr},
};
// clang-format on

} // namespace

std::span<const char *const> overlaidControls()
{
    return kOverlaid;
}

std::span<const AccessibleSpec> accessibleTable()
{
    return kAccessible;
}

std::span<const ControlSpec> summaryPanelTable()
{
    return kSummary;
}

std::span<const LineSpec> lineTable()
{
    return kLines;
}

std::span<const ControlSpec> pageTable(int page)
{
    switch (page) {
    case 1:
        return kPage1;
    case 2:
        return kPage2;
    case 3:
        return kPage3;
    case 4:
        return kPage4;
    case 5:
        return kPage5;
    case 6:
        return kPage6;
    default:
        return {};
    }
}

} // namespace sarkelo
