// The command tables of the tool bars and their look-ups.
#include "interfacetool/core/tbartables.h"

#include "lettering/fontfill.h"
#include "lettering/fontline.h"
#include "stitches/fill.h"
#include "stitches/fillkinds.h"
#include "stitches/fillspecial.h"
#include "stitches/line.h"
#include "stitches/radial.h"
#include "stitches/special.h"

#include <cstring>

namespace
{

template <class T, int N> constexpr int countOf(const T (&)[N])
{
    return N;
}

// Stitch options: command id / button number / bitmap id.
const TBarImageRow kStitchOptionImages[] = {
    {17200, 0, 237},    {17201, 1, 240},    {17202, 2, 238},    {17203, 3, 241},    {17204, 4, 242},
    {17205, 5, 239},    {17206, 6, 243},    {17207, 7, 251},    {17208, 8, 244},    {17209, 9, 249},
    {17249, 10, 248},   {17248, 11, 247},   {17250, 12, 246},   {17251, 13, 245},   {17252, 14, 250},
    {17210, 15, 252},   {17211, 16, 253},   {17212, 17, 255},   {17213, 18, 254},   {17214, 19, 256},
    {17215, 20, 257},   {17216, 21, 256},   {17217, 22, 257},   {17218, 23, 258},   {17219, 24, 259},
    {17221, 25, 261},   {17220, 26, 260},   {17222, 27, 263},   {17223, 28, 262},   {17247, 29, 265},
    {17246, 30, 264},   {17224, 31, 266},   {17225, 32, 267},   {17226, 33, 268},   {17227, 34, 164},
    {17228, 35, 269},   {17229, 36, 270},   {17230, 37, 17711}, {17231, 38, 17712}, {17232, 39, 17713},
    {17233, 40, 17714}, {17234, 41, 17715}, {17235, 42, 17716}, {17236, 43, 17717}, {17237, 44, 17718},
    {17238, 45, 17719}, {17239, 46, 17720}, {17240, 47, 17721}, {17241, 48, 17722}, {17242, 49, 17723},
    {17243, 50, 17724}, {17270, 52, 17738}, {17272, 54, 17740}, {17269, 51, 17737}, {17271, 53, 17739},
    {17273, 55, 17741}, {17274, 56, 17742}, {17244, 57, 17725}, {17245, 58, 17726}, {17253, 59, 17728},
    {17254, 60, 17729}, {17255, 61, 17730}, {17256, 62, 17731}, {17257, 63, 17732}, {17258, 64, 17733},
    {17259, 65, 17734}, {17260, 66, 17735}, {17261, 67, 17736}, {17262, 68, 356},   {17263, 69, 357},
    {17264, 70, 358},   {17265, 71, 359},   {17266, 72, 360},   {17267, 73, 361},   {17268, 74, 362},
};
static_assert(countOf(kStitchOptionImages) == 75, "75 stitch option rows");

// General options.
const TBarImageRow kOptionImages[] = {
    {17200, 0, 237},    {17201, 1, 240},    {17202, 2, 238},    {17203, 3, 241},    {17204, 4, 242},
    {17080, 176, 349},  {17081, 177, 350},  {17222, 27, 263},   {17223, 28, 262},   {17145, 178, 351},
    {17146, 179, 352},  {17147, 180, 353},  {17232, 39, 17713}, {17233, 40, 17714}, {17234, 41, 17715},
    {17235, 42, 17716}, {17236, 43, 17717}, {17237, 44, 17718}, {17238, 45, 17719}, {17239, 46, 17720},
    {17240, 47, 17721}, {17241, 48, 17722}, {17242, 49, 17723}, {17243, 50, 17724}, {17270, 52, 17738},
    {17272, 54, 17740}, {17269, 51, 17737}, {17271, 53, 17739}, {17273, 55, 17741}, {17274, 56, 17742},
    {17244, 57, 17725}, {17245, 58, 17726},
};
static_assert(countOf(kOptionImages) == 32, "32 general option rows");

// General commands (17047 and 17048 appear twice with the same values).
const TBarImageRow kCommandImages[] = {
    {17021, 75, 294},  {17022, 76, 295},  {17024, 77, 271},  {17025, 78, 272},  {17026, 79, 278},
    {17027, 80, 279},  {17028, 81, 280},  {17029, 82, 281},  {17030, 83, 282},  {17031, 84, 283},
    {17032, 85, 284},  {17033, 86, 285},  {17034, 87, 286},  {17035, 88, 287},  {17036, 89, 288},
    {17037, 90, 289},  {17038, 91, 273},  {17044, 92, 274},  {17040, 93, 277},  {17039, 94, 275},
    {17045, 95, 276},  {17047, 99, 292},  {17048, 96, 293},  {17043, 97, 290},  {17182, 102, 297},
    {17183, 103, 296}, {17184, 104, 298}, {17185, 105, 299}, {17187, 106, 396}, {17188, 107, 395},
    {17160, 108, 300}, {17161, 109, 301}, {17047, 99, 292},  {17048, 96, 293},  {17350, 100, 438},
    {17378, 101, 439}, {17162, 112, 303}, {17163, 113, 302}, {17180, 114, 397}, {17181, 115, 404},
    {17189, 116, 398}, {17280, 117, 387}, {17281, 118, 388}, {17282, 119, 389}, {17283, 120, 390},
    {17284, 121, 391}, {17285, 122, 392}, {17287, 123, 306}, {17289, 124, 305}, {17290, 125, 304},
    {17288, 126, 308}, {17291, 127, 307}, {17396, 128, 310}, {17397, 129, 309}, {17398, 130, 311},
    {17390, 132, 315}, {17391, 133, 312}, {17392, 134, 313}, {17393, 135, 314}, {17394, 136, 316},
    {17395, 137, 317}, {17314, 138, 321}, {17319, 139, 320}, {17320, 140, 319}, {17321, 141, 318},
    {17322, 142, 363}, {17323, 143, 322}, {17333, 144, 403}, {17315, 145, 402}, {17324, 146, 323},
    {17317, 147, 399}, {17318, 148, 400}, {17316, 149, 326}, {17325, 150, 325}, {17326, 151, 324},
    {17312, 152, 327}, {17327, 153, 328}, {17310, 154, 330}, {17328, 155, 329}, {17331, 156, 381},
    {17332, 157, 382}, {17311, 158, 331}, {17329, 159, 332}, {17351, 160, 333}, {17366, 161, 334},
    {17357, 162, 336}, {17358, 163, 335}, {17359, 164, 337}, {17360, 165, 338}, {17361, 166, 339},
    {17362, 167, 340}, {17363, 168, 342}, {17364, 169, 341}, {17365, 170, 343}, {17353, 171, 348},
    {17367, 172, 344}, {17368, 173, 347}, {17369, 174, 345}, {17370, 175, 346},
};
static_assert(countOf(kCommandImages) == 99, "99 general command rows");

const TBarGroupRow kGeneralGroups[] = {
    {17021, 1},  {17022, 1},  {17024, 2},  {17025, 2},  {17026, 3},  {17027, 3},  {17028, 3},  {17029, 3},
    {17030, 3},  {17031, 3},  {17038, 4},  {17044, 4},  {17040, 4},  {17039, 5},  {17045, 5},  {17390, 6},
    {17392, 6},  {17393, 6},  {17396, 6},  {17397, 6},  {17398, 6},  {17047, 7},  {17048, 7},  {17350, 30},
    {17378, 30}, {17182, 8},  {17184, 9},  {17185, 9},  {17187, 10}, {17188, 10}, {17160, 12}, {17161, 12},
    {17372, 29}, {17373, 29}, {17162, 13}, {17180, 11}, {17181, 11}, {17280, 14}, {17281, 14}, {17282, 14},
    {17283, 14}, {17284, 14}, {17285, 14}, {17287, 15}, {17289, 15}, {17290, 15}, {17288, 16}, {17291, 16},
    {17318, 21}, {17315, 21}, {17324, 21}, {17333, 21}, {17316, 21}, {17325, 21}, {17317, 21}, {17310, 24},
    {17328, 24}, {17331, 26}, {17332, 26}, {17311, 25}, {17329, 25}, {17351, 27}, {17366, 27}, {17357, 27},
    {17358, 27}, {17359, 27}, {17360, 27}, {17361, 27}, {17362, 27}, {17363, 27}, {17364, 27}, {17365, 27},
    {17353, 28}, {17367, 28}, {17368, 28}, {17369, 28}, {17370, 28},
};
static_assert(countOf(kGeneralGroups) == 77, "77 general command rows");

const TBarGroupRow kOptionGroups[] = {
    {17200, 33}, {17201, 33}, {17202, 34}, {17203, 34}, {17204, 34},
    {17080, 31}, {17081, 31}, {17222, 45}, {17223, 45}, {17145, 32},
};

const TBarGroupRow kStitchOptionGroups[] = {
    {17200, 33}, {17201, 33}, {17202, 34}, {17203, 34}, {17204, 34}, {17205, 35}, {17206, 35}, {17207, 36},
    {17208, 36}, {17209, 36}, {17249, 37}, {17248, 37}, {17250, 38}, {17251, 38}, {17252, 38}, {17210, 39},
    {17211, 39}, {17212, 40}, {17213, 40}, {17214, 41}, {17215, 41}, {17216, 42}, {17217, 42}, {17218, 43},
    {17219, 43}, {17220, 44}, {17221, 44}, {17222, 45}, {17223, 45}, {17246, 46}, {17247, 46}, {17224, 47},
    {17225, 47}, {17226, 48}, {17227, 48}, {17228, 49}, {17229, 49}, {17230, 50}, {17231, 50}, {17232, 51},
    {17233, 51}, {17234, 51}, {17235, 51}, {17236, 52}, {17237, 52}, {17238, 52}, {17239, 52}, {17240, 53},
    {17241, 53}, {17242, 53}, {17243, 53}, {17270, 54}, {17272, 54}, {17269, 54}, {17271, 54}, {17273, 55},
    {17274, 55}, {17244, 56}, {17245, 56}, {17253, 57}, {17254, 57}, {17255, 58}, {17256, 58}, {17257, 58},
    {17258, 58}, {17259, 58}, {17260, 58}, {17261, 58}, {17262, 58}, {17263, 59}, {17264, 59}, {17265, 60},
    {17266, 60}, {17267, 60}, {17268, 60},
};
static_assert(countOf(kStitchOptionGroups) == 75, "75 stitch option rows");

static_assert(countOf(kOptionGroups) == 10, "10 general option rows");

const int kStateCommandIds[] = {
    17502, 17080, 17081, 17060, 17061, 17062, 17063, 17140, 17141, 17142, 17143, 17144, 17145, 17146, 17147,
    17503, 17504, 17100, 17101, 17102, 17103, 17104, 17105, 17106, 17107, 17120, 17121, 17122, 17123, 17201,
    17200, 17202, 17203, 17204, 17205, 17206, 17207, 17208, 17209, 17249, 17248, 17250, 17251, 17252, 17210,
    17211, 17212, 17213, 17214, 17215, 17216, 17217, 17218, 17219, 17220, 17221, 17222, 17223, 17246, 17247,
    17224, 17225, 17226, 17227, 17228, 17229, 17230, 17231, 17232, 17233, 17234, 17235, 17236, 17237, 17238,
    17239, 17240, 17241, 17242, 17243, 17269, 17270, 17271, 17272, 17273, 17274, 17244, 17245, 17253, 17254,
    17255, 17256, 17257, 17258, 17259, 17260, 17261, 17262, 17263, 17264, 17265, 17266, 17267, 17268};
static_assert(countOf(kStateCommandIds) == 104, "104 option-state commands");

const int kToggleCommandIds[] = {17312, 17327, 17326, 17397, 17003, 17394, 17395, 17330, 17160,
                                 17161, 17372, 17373, 17353, 17367, 17368, 17369, 17370, 17313};

bool imageOf(const TBarImageRow* rows, int count, int commandId, int* imageId)
{
    for (int i = 0; i < count; i++)
        if (rows[i].commandId == commandId) {
            if (imageId != nullptr)
                *imageId = rows[i].imageId;
            return tbarButtonShown(rows[i].buttonNumber);
        }
    if (imageId != nullptr)
        *imageId = 0;
    return false;
}

// The group of a command in a group table, -1 when absent.
int groupOf(const TBarGroupRow* rows, int count, int commandId)
{
    for (int i = 0; i < count; i++)
        if (rows[i].commandId == commandId)
            return rows[i].group;
    return -1;
}

int groupSize(const TBarGroupRow* rows, int count, int group)
{
    int size = 0;
    for (int i = 0; i < count; i++)
        if (rows[i].group == group)
            size++;
    return size;
}

} // namespace

bool tbarButtonShown(int buttonNumber)
{
    return buttonNumber != 10 && buttonNumber != 11 && buttonNumber != 23 && buttonNumber != 24;
}

const TBarImageRow* tbarImageTable(int kind, int* count)
{
    switch (kind) {
    case 1:
        *count = countOf(kCommandImages);
        return kCommandImages;
    case 2:
        *count = countOf(kOptionImages);
        return kOptionImages;
    case 3:
        *count = countOf(kStitchOptionImages);
        return kStitchOptionImages;
    default:
        *count = 0;
        return nullptr;
    }
}

bool tbarKindImage(int kind, int commandId, int* imageId)
{
    int count = 0;
    const TBarImageRow* rows = tbarImageTable(kind, &count);
    return imageOf(rows, count, commandId, imageId);
}

bool tbarCommandImage(int commandId, int* imageId)
{
    return tbarKindImage(1, commandId, imageId);
}

bool tbarOptionImage(int commandId, int* imageId)
{
    return tbarKindImage(2, commandId, imageId);
}

bool tbarStitchOptImage(int commandId, int* imageId)
{
    return tbarKindImage(3, commandId, imageId);
}

const TBarGroupRow* tbarVariantTables(int kind, int* count)
{
    switch (kind) {
    case 1:
        *count = countOf(kGeneralGroups);
        return kGeneralGroups;
    case 2:
        *count = countOf(kOptionGroups);
        return kOptionGroups;
    case 3:
        *count = countOf(kStitchOptionGroups);
        return kStitchOptionGroups;
    default:
        *count = 0;
        return nullptr;
    }
}

int tbarCommandGroup(int kind, int commandId, int* ids, int capacity)
{
    int count = 0;
    const TBarGroupRow* rows = tbarVariantTables(kind, &count);
    int group = groupOf(rows, count, commandId);
    if (group == -1)
        return 0;
    int found = 0;
    for (int i = 0; i < count; i++)
        if (rows[i].group == group) {
            if (found < capacity && ids != nullptr)
                ids[found] = rows[i].commandId;
            found++;
        }
    return found;
}

int ToolVariantCount(unsigned commandId)
{
    for (int kind : {2, 3, 1}) {
        int count = 0;
        const TBarGroupRow* rows = tbarVariantTables(kind, &count);
        int group = groupOf(rows, count, (int)commandId);
        if (group != -1)
            return groupSize(rows, count, group);
    }
    return 0;
}

const int* tbarStateCommandIds(int* count)
{
    *count = countOf(kStateCommandIds);
    return kStateCommandIds;
}

bool tbarIsStateCommand(int commandId)
{
    for (int id : kStateCommandIds)
        if (id == commandId)
            return true;
    return false;
}

const int* tbarToggleCommandIds(int* count)
{
    *count = countOf(kToggleCommandIds);
    return kToggleCommandIds;
}

// ---------------------------------------------------------------------------------------------------------
// Option ids of a stitch object

void tbarStitchEndIds(const CStitch* stitch, int ids[2])
{
    ids[0] = stitch->GetStitchLengthFlag() != 0 ? 17200 : 17201;
    int mode = stitch->GetEndMode();
    ids[1] = mode == 1 ? 17203 : mode != 0 ? 17202 : 17204;
}

namespace
{

// The ids of one object, filled in button order.
struct StateIds {
    int ids[8];
    int count;

    // A set/clear pair: the first id when the value is non-zero.
    void pair(int value, int whenSet, int whenClear) { add(value != 0 ? whenSet : whenClear); }
    // An int value with consecutive cases first .. first + n - 1 shown by ids id .. id + n - 1;
    // any other value shows no button.
    void cases(int value, int first, int n, int id)
    {
        add(value >= first && value < first + n ? id + value - first : 0);
    }
    void add(int id) { ids[count++] = id; }
};

// The bleed mode -1, 0, 1: 17207, 17208, 17209.
void bleedIds(StateIds& s, int mode)
{
    s.cases(mode, -1, 3, 17207);
}

template <class T> const T* as(const CStitch* stitch)
{
    return dynamic_cast<const T*>(stitch);
}

// The options of each type after the two end ids. False for a type without options (the overlap
// type has a tool-bar id but no class, the Melco fill none) and for an object that is not of the
// class its type code names, whose values cannot be read.
bool typeOptions(const CStitch* s, StateIds& out)
{
    switch (s->GetType()) {
    case STI_MANUAL_NORMAL:
    case STI_MANUAL_JUMP:
    case STI_SPECIAL_CROSS:
    case STI_SPECIAL_PARALLEL:
        return true;
    case STI_FILL_FILL:
        if (const auto* o = as<CStitch_Fill_Fill>(s))
            return out.pair(o->ShortStitchOption, 17206, 17205), true;
        return false;
    case STI_FILL_FILLBLEEDS:
        if (const auto* o = as<CStitch_Fill_FillBleeds>(s))
            return bleedIds(out, o->BleedDirection), true;
        return false;
    case STI_FILL_COLUMNBLEEDS:
        if (const auto* o = as<CStitch_Fill_ColumnBleeds>(s))
            return bleedIds(out, o->BleedDirection), true;
        return false;
    case STI_FILL_COLUMN:
        if (const auto* o = as<CStitch_Fill_Column>(s))
            return out.pair(o->ShortStitchOption, 17248, 17249), true;
        return false;
    case STI_FILL_PATTERNFILL:
        if (const auto* o = as<CStitch_Fill_PatternFill>(s))
            return out.pair(o->ShortStitchOption, 17206, 17205), true;
        return false;
    case STI_SPECIAL_GRADUAL:
        if (const auto* o = as<CStitch_Special_Gradual>(s)) {
            out.cases(o->GradientDirection, 1, 4, 17265);
            out.pair(o->ShortStitchOption, 17206, 17205);
            return true;
        }
        return false;
    case STI_RADIAL_LINE:
        if (const auto* o = as<CStitch_Radial_Line>(s)) {
            out.pair(o->Flag1, 17211, 17210);
            out.pair(o->SpacingClamp, 17214, 17215);
            return true;
        }
        return false;
    case STI_RADIAL_2LINES:
        if (const auto* o = as<CStitch_Radial_2Lines>(s)) {
            out.pair(o->FreeLength, 17223, 17222);
            out.pair(o->SpacingClamp, 17214, 17215);
            out.pair(o->OptionFlag, 17246, 17247);
            return true;
        }
        return false;
    case STI_RADIAL_BLEEDSFILL:
        if (const auto* o = as<CStitch_Radial_BleedsFill>(s)) {
            bleedIds(out, o->BleedDirection);
            out.pair(o->OptionFlag, 17246, 17247);
            return true;
        }
        return false;
    case STI_RADIAL_BLEEDSSATIN:
        if (const auto* o = as<CStitch_Radial_BleedsSatin>(s)) {
            bleedIds(out, o->BleedDirection);
            out.pair(o->ResampleVariant, 17213, 17212);
            out.pair(o->SpacingClamp, 17214, 17215);
            out.pair(o->OptionFlag, 17246, 17247);
            return true;
        }
        return false;
    case STI_RADIAL_PATTERNFILL:
        if (const auto* o = as<CStitch_Radial_PatternFill>(s))
            return out.pair(o->OptionFlag, 17246, 17247), true;
        return false;
    case STI_LINE_WALK:
        if (const auto* o = as<CStitch_Line_Walk>(s))
            return out.pair(o->Corner, 17224, 17225), true;
        return false;
    case STI_LINE_DOUBLE:
    case STI_LINE_BEAN:
        if (const auto* o = as<CStitch_Line_Double>(s))
            return out.pair(o->Corner, 17224, 17225), true;
        return false;
    case STI_LINE_ETYPE:
        if (const auto* o = as<CStitch_Line_EType>(s))
            return out.pair(o->Side, 17226, 17227), true;
        return false;
    case STI_LINE_MOTIF:
        if (const auto* o = as<CStitch_Line_Motif>(s))
            return out.pair(o->EvenSpacing, 17228, 17229), true;
        return false;
    case STI_SPECIAL_CONTOUR:
        if (const auto* o = as<CStitch_Special_Contour>(s)) {
            out.add(o->Mode >= 1 && o->Mode <= 7 ? 17254 + o->Mode : 17262);
            out.pair(o->Flag, 17264, 17263);
            return true;
        }
        return false;
    case STI_FILL_MOTIF:
        if (const auto* o = as<CStitch_Fill_Motif>(s))
            return out.cases(o->MotifArrangement, 1, 3, 17250), true;
        return false;
    default:
        break;
    }

    // The lettering objects: first the lettering flag, then their own options.
    const CStitch_Font* font = as<CStitch_Font>(s);
    switch (s->GetType()) {
    case STI_FONT_MOTIF_LINE:
    case STI_FONT_RADIAL:
    case STI_FONT_FILL:
    case STI_FONT_COLUMN:
    case STI_FONT_FILLBLEEDS:
    case STI_FONT_COLUMNBLEEDS:
    case STI_FONT_LINE:
    case STI_FONT_FILL_PATTERN:
    case STI_FONT_MOTIF_FILL:
    case STI_FONT_GRADUAL_FILL:
        if (font == nullptr)
            return false;
        out.pair(font->TrimEachChar, 17231, 17230);
        break;
    default:
        return false;
    }
    switch (s->GetType()) {
    case STI_FONT_MOTIF_LINE:
        if (const auto* o = as<CStitch_Font_Motif_Line>(s))
            return out.pair(o->EvenSpacing, 17228, 17229), true;
        return false;
    case STI_FONT_RADIAL:
        if (const auto* o = as<CStitch_Font_Radial>(s)) {
            out.pair(o->ClampFlag, 17216, 17217);
            out.pair(o->OptionFlag, 17246, 17247);
            return true;
        }
        return false;
    case STI_FONT_COLUMN:
        if (const auto* o = as<CStitch_Font_Column>(s))
            return out.pair(o->ShortStitchOption, 17248, 17249), true;
        return false;
    case STI_FONT_FILLBLEEDS:
        if (const auto* o = as<CStitch_Font_FillBleeds>(s))
            return bleedIds(out, o->BleedDirection), true;
        return false;
    case STI_FONT_COLUMNBLEEDS:
        if (const auto* o = as<CStitch_Font_ColumnBleeds>(s))
            return bleedIds(out, o->BleedDirection), true;
        return false;
    case STI_FONT_LINE:
        if (const auto* o = as<CStitch_Font_Line>(s)) {
            out.pair(o->Corner, 17224, 17225);
            out.pair(o->Side, 17226, 17227);
            out.pair(o->EvenSpacing, 17228, 17229);
            return true;
        }
        return false;
    case STI_FONT_FILL_PATTERN:
        if (const auto* o = as<CStitch_Font_Fill_Pattern>(s))
            return out.pair(o->ShortStitchOption, 17206, 17205), true;
        return false;
    case STI_FONT_MOTIF_FILL:
        if (const auto* o = as<CStitch_Font_Motif_Fill>(s))
            return out.cases(o->MotifArrangement, 1, 3, 17250), true;
        return false;
    case STI_FONT_GRADUAL_FILL:
        if (const auto* o = as<CStitch_Font_Gradual_Fill>(s)) {
            out.cases(o->GradientDirection, 1, 4, 17265);
            out.pair(o->ShortStitchOption, 17206, 17205);
            return true;
        }
        return false;
    default: // the lettering fill: the flag only
        return true;
    }
}

} // namespace

void tbarStitchStateIds(const CStitch* stitch, int** ids, int* count)
{
    *ids = nullptr;
    *count = 0;
    if (stitch == nullptr)
        return;
    StateIds state = {};
    switch (stitch->GetType()) {
    case STI_SPECIAL_MULTIPATTERN:
        // Only the pattern flag: no flag and tie-off ids.
        if (const auto* o = as<CStitch_Special_MultiPattern>(stitch))
            state.pair(o->MultiPatternMode, 17254, 17253);
        break;
    default:
        tbarStitchEndIds(stitch, state.ids);
        state.count = 2;
        if (!typeOptions(stitch, state))
            state.count = 0;
        break;
    }
    if (state.count == 0)
        return;
    *ids = new int[state.count];
    memcpy(*ids, state.ids, sizeof(int) * state.count);
    *count = state.count;
}
