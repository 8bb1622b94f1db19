// The wide row kernel: the pixels of a row in groups as wide as the processor's vector units,
// compiled for each x86 generation and picked at run time.
//
// Every value of a pixel is worked out from the pixel's centre and the row's start (see
// RowStart), with the same IEEE operations in the same order as in the plain kernel (this file
// is built without fused multiply-add), so both kernels draw the same pixels. A group whose
// texture coordinates lie too far out for the vector path (or whose texture is not a power of two
// wide and high) is drawn pixel by pixel.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "render/SoftwareRowsWide.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep

#include <hwy/highway.h>

#include "render/SoftwareTriangle.h"

#ifndef NORRIK_SOFTWARE_ROWS_ONCE
#define NORRIK_SOFTWARE_ROWS_ONCE
#include <algorithm>

namespace software_raster {

using TextureView = SoftwareDevice::TextureView;

namespace {

// The widest group of pixels.
constexpr int MaxLanes = 16;
// The lanes' distances from the group's first pixel.
alignas(64) constexpr float LaneOffsets[MaxLanes] = {0, 1, 2,  3,  4,  5,  6,  7,
                                                     8, 9, 10, 11, 12, 13, 14, 15};
// Beyond this every float is whole: texel positions this far out take the pixel-by-pixel path.
constexpr float FarTexelPosition = 1 << 24;

}  // namespace
}  // namespace software_raster
#endif

HWY_BEFORE_NAMESPACE();
namespace software_raster {
namespace HWY_NAMESPACE {
namespace {

namespace hn = hwy::HWY_NAMESPACE;
// At most eight lanes: wider groups mostly idle on the short rows of small triangles.
using DF = hn::CappedTag<float, 8>;
using DI = hn::RebindToSigned<DF>;
using DU = hn::RebindToUnsigned<DF>;
using VF = hn::Vec<DF>;
using VI = hn::Vec<DI>;
using VU = hn::Vec<DU>;
using MF = hn::Mask<DF>;

// The slot of each interpolated value.
constexpr int ZSlot = 0, InvWSlot = 1, USlot = 2, VSlot = 3, DiffuseSlot = 4, SpecularSlot = 8;

MF InsideEdge(VF e, bool topLeft) {
    VF zero = hn::Zero(DF());
    return topLeft ? e >= zero : e > zero;
}

// Mixes two packed colours, f from 0 (all a) to 256 (all b), two channels per multiply.
VU MixPacked(VU a, VU b, VU f) {
    const DU du;
    VU lowMask = hn::Set(du, 0xFF00FFu), inverse = hn::Set(du, 256u) - f;
    VU rb = hn::And(hn::ShiftRight<8>(hn::And(a, lowMask) * inverse + hn::And(b, lowMask) * f),
                    lowMask);
    VU ag = hn::And(hn::And(hn::ShiftRight<8>(a), lowMask) * inverse +
                        hn::And(hn::ShiftRight<8>(b), lowMask) * f,
                    hn::Set(du, 0xFF00FF00u));
    return hn::Or(rb, ag);
}

MF Near(VF position) { return hn::Abs(position) < hn::Set(DF(), FarTexelPosition); }

// The texel index inside the picture: i & (size − 1) for sizes that are powers of two.
VI Wrapped(VF whole, int mask) { return hn::And(hn::ConvertTo(DI(), whole), hn::Set(DI(), mask)); }

VU Fetch(const TextureView& t, VI x, VI y) {
    return hn::GatherIndex(DU(), t.texels, y * hn::Set(DI(), t.stride) + x);
}

struct Texels {
    VU color;  // the bilinear mix, or the nearest texel
    VU nearest;
};

// The texel the nearest sampling reads at texel positions nx, ny.
void NearestTexel(const TextureView& t, VF nx, VF ny, VI& x, VI& y) {
    x = Wrapped(hn::Floor(nx), t.maskX);
    y = Wrapped(hn::Floor(ny), t.maskY);
}

// The bilinear mix at texel positions nx − 0.5, ny − 0.5, and for a texture with a colour key the
// key's texel, the nearest at nx, ny.
bool MixFourTexels(const TextureView& t, VF nx, VF ny, VF lx, VF ly, MF drawn, Texels& out) {
    const DF df;
    VF x0f = hn::Floor(lx), y0f = hn::Floor(ly);
    VI x0 = hn::ConvertTo(DI(), x0f), y0 = hn::ConvertTo(DI(), y0f);
    VI one = hn::Set(DI(), 1);
    VI xa = hn::And(x0, hn::Set(DI(), t.maskX)), xb = hn::And(x0 + one, hn::Set(DI(), t.maskX));
    VI ya = hn::And(y0, hn::Set(DI(), t.maskY)), yb = hn::And(y0 + one, hn::Set(DI(), t.maskY));
    VF weights = hn::Set(df, 256.0f);  // 8-bit weights of the right texel and of the lower row
    VU fu = hn::BitCast(DU(), hn::ConvertTo(DI(), (lx - x0f) * weights));
    VU fv = hn::BitCast(DU(), hn::ConvertTo(DI(), (ly - y0f) * weights));
    VU aa = Fetch(t, xa, ya), ba = Fetch(t, xb, ya), ab = Fetch(t, xa, yb), bb = Fetch(t, xb, yb);
    out.color = MixPacked(MixPacked(aa, ba, fu), MixPacked(ab, bb, fu), fv);
    if (!t.hasKey) return true;
    // The colour key's texel is nearly always one of the four just read.
    VI nearX, nearY;
    NearestTexel(t, nx, ny, nearX, nearY);
    const DU du;
    auto columnA = hn::RebindMask(du, nearX == xa), columnB = hn::RebindMask(du, nearX == xb);
    auto rowA = hn::RebindMask(du, nearY == ya), rowB = hn::RebindMask(du, nearY == yb);
    out.nearest =
        hn::IfThenElse(rowA, hn::IfThenElse(columnA, aa, ba), hn::IfThenElse(columnA, ab, bb));
    auto found = hn::And(hn::Or(columnA, columnB), hn::Or(rowA, rowB));
    if (!hn::AllTrue(du, hn::Or(found, hn::RebindMask(du, hn::Not(drawn)))))
        out.nearest = hn::IfThenElse(found, out.nearest, Fetch(t, nearX, nearY));
    return true;
}

// Texel positions of the group; false when one of the drawn pixels lies too far out.
bool SampleTexture(const TextureView& t, bool linear, VF u, VF v, MF drawn, Texels& out) {
    const DF df;
    VF nx = u * hn::Set(df, static_cast<float>(t.width));
    VF ny = v * hn::Set(df, static_cast<float>(t.height));
    VF half = hn::Set(df, 0.5f);
    VF lx = nx - half, ly = ny - half;
    MF near = hn::And(hn::And(Near(nx), Near(ny)), hn::And(Near(lx), Near(ly)));
    if (!hn::AllTrue(df, hn::Or(near, hn::Not(drawn)))) return false;
    if (linear) return MixFourTexels(t, nx, ny, lx, ly, drawn, out);
    VI nearX, nearY;
    NearestTexel(t, nx, ny, nearX, nearY);
    out.color = out.nearest = Fetch(t, nearX, nearY);
    return true;
}

MF KeyedOut(const TextureView& t, VU nearest) {
    const DU du;
    VU differs = hn::And(hn::Xor(nearest, hn::Set(du, t.key)), hn::Set(du, 0xFFFFFFu));
    return hn::RebindMask(DF(), differs == hn::Zero(du));
}

// One colour channel: (lit · texel / 255 + specular) to a byte, 0 for a colour that is not a
// number.
VU ChannelByte(VF lit, VF specular, VU texel, int shift, bool textured) {
    const DF df;
    if (textured) {
        VU byte = hn::And(hn::ShiftRightSame(texel, shift), hn::Set(DU(), 0xFFu));
        VF fraction = hn::ConvertTo(df, hn::BitCast(DI(), byte)) * hn::Set(df, 1 / 255.0f);
        lit = lit * fraction;
    }
    VF sum = lit + specular;
    VF clamped = hn::Min(hn::Max(sum, hn::Zero(df)), hn::Set(df, 1.0f));
    VI rounded = hn::ConvertTo(DI(), clamped * hn::Set(df, 255.0f) + hn::Set(df, 0.5f));
    return hn::BitCast(DU(), hn::IfThenElseZero(hn::RebindMask(DI(), sum == sum), rounded));
}

// The processors with masked loads and stores read and write only the group's pixels of the
// row; the others work on a copy of the row's last pixels (see DrawRow), as the pixels after
// them may lie outside the target or belong to another thread's band.
constexpr bool MaskedMemory = HWY_TARGET <= HWY_AVX2;

template <class D, typename T>
hn::Vec<D> LoadPixels(D d, hn::Mask<D> m, const T* p) {
    if constexpr (MaskedMemory)
        return hn::MaskedLoad(m, d, p);
    else
        return hn::LoadU(d, p);
}

void StoreDrawn(VU shaded, VF z, MF drawn, VF oldDepth, uint32_t* color, float* depth,
                bool zEnable) {
    const DF df;
    const DU du;
    auto drawnU = hn::RebindMask(du, drawn);
    if constexpr (MaskedMemory) {
        hn::BlendedStore(shaded, drawnU, du, color);
        if (zEnable) hn::BlendedStore(z, drawn, df, depth);
    } else {
        hn::StoreU(hn::IfThenElse(drawnU, shaded, hn::LoadU(du, color)), du, color);
        if (zEnable) hn::StoreU(hn::IfThenElse(drawn, z, oldDepth), df, depth);
    }
}

// The pixels of a group: their centres along the row and the row's start.
struct Group {
    const TriangleSetup& t;
    const RowStart& row;
    VF offsetX;  // centre x − corner0.x

    VF Value(int slot) const {
        const DF df;
        return hn::Set(df, row.values[slot]) + hn::Set(df, t.dx[slot]) * offsetX;
    }
};

// Pixel by pixel, for texture coordinates the vector path cannot take.
void DrawLanesOneByOne(const Group& g, const DrawState& s, MF inside, int count, uint32_t* color,
                       float* depth) {
    const DF df;
    float values[Interpolated][MaxLanes];
    for (int i = 0; i < Interpolated; ++i) hn::StoreU(g.Value(i), df, values[i]);
    for (int lane = 0; lane < count; ++lane) {
        if (!hn::ExtractLane(hn::VecFromMask(DU(), hn::RebindMask(DU(), inside)), lane)) continue;
        float pixel[Interpolated];
        for (int i = 0; i < Interpolated; ++i) pixel[i] = values[i][lane];
        DrawInsidePixel(s, pixel, color[lane], depth[lane]);
    }
}

// Draws the group of pixels x .. x + count − 1 of the row. `color` and `depth` hold the group's
// pixels, a whole vector of them. The values are made only as far as the pixels get: the edges
// first, then the depth, then the rest.
void DrawGroup(const TriangleSetup& t, const DrawState& s, const RowStart& row, int x, int count,
               uint32_t* color, float* depth) {
    const DF df;
    // Whole numbers and halves this small are exact: x + 0.5 + lane as the plain kernel makes it.
    VF cx = hn::Set(df, x + 0.5f) + hn::Load(df, LaneOffsets);
    MF inside = hn::FirstN(df, count);
    for (int k = 0; k < 3; ++k) {
        VF e = hn::Set(df, row.edges[k]) + hn::Set(df, t.edges[k].a) * cx;
        inside = hn::And(inside, InsideEdge(e, t.edges[k].topLeft));
    }
    if (hn::AllFalse(df, inside)) return;
    Group g{t, row, cx - hn::Set(df, t.corner0.x)};
    VF z = g.Value(ZSlot), oldDepth = LoadPixels(df, inside, depth);
    MF drawn = s.zEnable ? hn::And(inside, z <= oldDepth) : inside;  // less-or-equal passes
    if (hn::AllFalse(df, drawn)) return;
    VF w = hn::Set(df, 1.0f) / g.Value(InvWSlot);
    Texels texels{};
    if (s.textured) {
        bool wrapsByMask = s.texture.maskX >= 0 && s.texture.maskY >= 0;
        if (!wrapsByMask || !SampleTexture(s.texture, s.linear, g.Value(USlot) * w,
                                           g.Value(VSlot) * w, drawn, texels)) {
            DrawLanesOneByOne(g, s, inside, count, color, depth);
            return;
        }
        if (s.texture.hasKey) drawn = hn::AndNot(KeyedOut(s.texture, texels.nearest), drawn);
    }
    VU bytes[3];
    for (int c = 0; c < 3; ++c)
        bytes[c] = ChannelByte(g.Value(DiffuseSlot + c) * w, g.Value(SpecularSlot + c) * w,
                               texels.color, 16 - 8 * c, s.textured);
    const DU du;
    VU shaded = hn::Or(hn::Or(hn::Set(du, 0xFF000000u), hn::ShiftLeft<16>(bytes[0])),
                       hn::Or(hn::ShiftLeft<8>(bytes[1]), bytes[2]));
    StoreDrawn(shaded, z, drawn, oldDepth, color, depth, s.zEnable);
}

// StartOfRow with all the values at once.
RowStart StartOfRowWide(const TriangleSetup& t, int y) {
    const hn::CappedTag<float, PaddedValues> d;
    RowStart r;
    float cy = y + 0.5f;
    for (int k = 0; k < 3; ++k) r.edges[k] = t.edges[k].b * cy + t.edges[k].c;
    auto offsetY = hn::Set(d, cy - t.corner0.y);
    for (int i = 0; i < PaddedValues; i += static_cast<int>(hn::Lanes(d)))
        hn::Store(hn::Load(d, t.at0 + i) + hn::Load(d, t.dy + i) * offsetY, d, r.values + i);
    return r;
}

void DrawRow(const TriangleSetup& t, const DrawState& s, int y, const Target& target) {
    int first, last;
    if (!RowPixels(t, y, first, last)) return;
    RowStart row = StartOfRowWide(t, y);
    const int lanes = static_cast<int>(hn::Lanes(DF()));
    uint32_t* colorRow = target.color + static_cast<size_t>(y) * target.width;
    float* depthRow = target.depth + static_cast<size_t>(y) * target.width;
    for (int x = first; x <= last; x += lanes) {
        int count = std::min(lanes, last - x + 1);
        if (MaskedMemory || count == lanes) {
            DrawGroup(t, s, row, x, count, colorRow + x, depthRow + x);
            continue;
        }
        uint32_t colors[MaxLanes] = {};
        float depths[MaxLanes] = {};
        std::copy_n(colorRow + x, count, colors);
        std::copy_n(depthRow + x, count, depths);
        DrawGroup(t, s, row, x, count, colors, depths);
        std::copy_n(colors, count, colorRow + x);
        std::copy_n(depths, count, depthRow + x);
    }
}

}  // namespace

void DrawRowsWide(const TriangleSetup& t, const DrawState& s, int yFirst, int yLast,
                  const Target& target) {
    for (int y = yFirst; y <= yLast; ++y) DrawRow(t, s, y, target);
}

}  // namespace HWY_NAMESPACE
}  // namespace software_raster
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace software_raster {

HWY_EXPORT(DrawRowsWide);

void DrawRowsWide(const TriangleSetup& t, const DrawState& s, int yFirst, int yLast,
                  const Target& target) {
    HWY_DYNAMIC_DISPATCH(DrawRowsWide)(t, s, yFirst, yLast, target);
}

}  // namespace software_raster
#endif
