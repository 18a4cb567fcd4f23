/*
 * Turns one seed colour into a full set of light or dark interface colours. The seed goes from
 * sRGB through XYZ into the CAM16 appearance model, which yields hue and chroma, while its
 * lightness is measured apart as L*. Hue and chroma feed tonal palettes, and a tone asked of a
 * palette runs back through Hct::toArgb, which searches for an sRGB colour of that hue and tone
 * with as much of the chroma as fits. The conversions in both directions read the same viewing
 * conditions, built on first use and constant afterwards.
 */
#include "color_scheme.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace {

constexpr double pi = std::numbers::pi;

double signum(double x) { return x < 0 ? -1.0 : x > 0 ? 1.0 : 0.0; }
double sanitizeDegrees(double d)
{
    // fmod keeps the sign of its dividend, so a negative angle needs one turn added: 420 becomes
    // 60, and -30 stays -30 and then becomes 330.
    d = std::fmod(d, 360.0);
    return d < 0 ? d + 360.0 : d;
}

// sRGB <-> linear RGB (0..100) <-> XYZ (D65) <-> L*.
double linearized(int component)
{
    const double n = component / 255.0;
    return (n <= 0.040449936 ? n / 12.92 : std::pow((n + 0.055) / 1.055, 2.4)) * 100.0;
}

int delinearized(double linear)
{
    const double n = linear / 100.0;
    // Negative input takes the linear branch, so pow never gets a negative base. The clamp then
    // clips channels that fall outside sRGB: -5 ends as 0.
    const double d = n <= 0.0031308 ? n * 12.92 : 1.055 * std::pow(n, 1.0 / 2.4) - 0.055;
    return std::clamp(int(std::lround(d * 255.0)), 0, 255);
}

double labF(double t)
{
    constexpr double e = 216.0 / 24389.0, kappa = 24389.0 / 27.0;
    return t > e ? std::cbrt(t) : (kappa * t + 16.0) / 116.0;
}

double labInvf(double ft)
{
    constexpr double e = 216.0 / 24389.0, kappa = 24389.0 / 27.0;
    const double ft3 = ft * ft * ft;
    return ft3 > e ? ft3 : (116.0 * ft - 16.0) / kappa;
}

double yFromLstar(double lstar) { return 100.0 * labInvf((lstar + 16.0) / 116.0); }

QRgb argbFromXyz(double x, double y, double z)
{
    const double lr = 3.2413774792388685 * x - 1.5376652402851851 * y - 0.49885366846268053 * z;
    const double lg = -0.9691452513005321 * x + 1.8758853451067872 * y + 0.04156585616912061 * z;
    const double lb = 0.05562093689691305 * x - 0.20395524564742123 * y + 1.0571799111220335 * z;
    // Colours outside sRGB are clipped channel by channel here, which can shift their hue and
    // tone. findCamByJ measures the result of this clipping, not the colour it asked for.
    return qRgb(delinearized(lr), delinearized(lg), delinearized(lb));
}

QRgb argbFromLstar(double lstar)
{
    // With three equal channels the luminance alone fixes the grey, so no search is needed.
    const int c = delinearized(yFromLstar(lstar));
    return qRgb(c, c, c);
}

// The standard viewing conditions: D65 white, an adapting luminance of
// 200/pi * Y(L*=50)/100, a background of L* 50, average surround.
struct ViewingConditions
{
    double n, aw, nbb, ncb, c, nc, fl, fLRoot, z;
    double rgbD[3];

    static const ViewingConditions &standard()
    {
        // A local static is built once, on the first call, even when threads race for it; after
        // that it is only read.
        static const ViewingConditions vc = make();
        return vc;
    }

    static ViewingConditions make()
    {
        const double white[3] = {95.047, 100.0, 108.883};
        // Y of L* 50 is 18.4, which makes this about 11.7.
        const double adaptingLuminance = (200.0 / pi) * yFromLstar(50.0) / 100.0;
        const double backgroundLstar = 50.0;
        const double surround = 2.0;
        ViewingConditions v {};
        const double rW = white[0] * 0.401288 + white[1] * 0.650173 + white[2] * -0.051461;
        const double gW = white[0] * -0.250268 + white[1] * 1.204414 + white[2] * 0.045854;
        const double bW = white[0] * -0.002079 + white[1] * 0.048952 + white[2] * 0.953127;
        const double f = 0.8 + surround / 10.0;
        // A surround of 2 gives f = 1.0, the upper branch and c = 0.69.
        v.c = f >= 0.9 ? 0.59 + (0.69 - 0.59) * ((f - 0.9) * 10.0) : 0.525 + (0.59 - 0.525) * ((f - 0.8) * 10.0);
        double d = f * (1.0 - (1.0 / 3.6) * std::exp((-adaptingLuminance - 42.0) / 92.0));
        d = std::clamp(d, 0.0, 1.0);
        v.nc = f;
        // d blends full adaptation to the white point (100 / rW) with none at all (1). Here d is
        // about 0.85.
        v.rgbD[0] = d * (100.0 / rW) + 1.0 - d;
        v.rgbD[1] = d * (100.0 / gW) + 1.0 - d;
        v.rgbD[2] = d * (100.0 / bW) + 1.0 - d;
        const double k = 1.0 / (5.0 * adaptingLuminance + 1.0);
        const double k4 = k * k * k * k;
        const double k4F = 1.0 - k4;
        v.fl = k4 * adaptingLuminance + 0.1 * k4F * k4F * std::cbrt(5.0 * adaptingLuminance);
        v.n = yFromLstar(backgroundLstar) / white[1];
        v.z = 1.48 + std::sqrt(v.n);
        v.nbb = 0.725 / std::pow(v.n, 0.2);
        v.ncb = v.nbb;
        const double factors[3] = {std::pow(v.fl * v.rgbD[0] * rW / 100.0, 0.42),
            std::pow(v.fl * v.rgbD[1] * gW / 100.0, 0.42), std::pow(v.fl * v.rgbD[2] * bW / 100.0, 0.42)};
        double rgbA[3];
        for (int i = 0; i < 3; ++i)
            rgbA[i] = 400.0 * factors[i] / (factors[i] + 27.13);
        // The same weighting as p2 in Cam16::fromArgb, so that white divides to 1 there and gets J
        // = 100. It needs fl, rgbD and nbb, which must be set before.
        v.aw = (2.0 * rgbA[0] + rgbA[1] + 0.05 * rgbA[2]) * v.nbb;
        v.fLRoot = std::pow(v.fl, 0.25);
        return v;
    }
};

// A colour in CAM16.
struct Cam16
{
    double hue = 0, chroma = 0, j = 0, q = 0, m = 0, s = 0;
    // Coordinates in the evenly spaced variant of CAM16, used only by distance().
    double jstar = 0, astar = 0, bstar = 0;

    static Cam16 fromArgb(QRgb argb)
    {
        const ViewingConditions &vc = ViewingConditions::standard();
        const double redL = linearized(qRed(argb));
        const double greenL = linearized(qGreen(argb));
        const double blueL = linearized(qBlue(argb));
        const double x = 0.41233895 * redL + 0.35762064 * greenL + 0.18051042 * blueL;
        const double y = 0.2126 * redL + 0.7152 * greenL + 0.0722 * blueL;
        const double z = 0.01932141 * redL + 0.11916382 * greenL + 0.95034478 * blueL;

        const double rC = 0.401288 * x + 0.650173 * y - 0.051461 * z;
        const double gC = -0.250268 * x + 1.204414 * y + 0.045854 * z;
        const double bC = -0.002079 * x + 0.048952 * y + 0.953127 * z;
        const double rD = vc.rgbD[0] * rC, gD = vc.rgbD[1] * gC, bD = vc.rgbD[2] * bC;
        // A fractional power of a negative number is NaN, so the power works on the magnitude and
        // signum puts the sign back below.
        const double rAF = std::pow(vc.fl * std::abs(rD) / 100.0, 0.42);
        const double gAF = std::pow(vc.fl * std::abs(gD) / 100.0, 0.42);
        const double bAF = std::pow(vc.fl * std::abs(bD) / 100.0, 0.42);
        const double rA = signum(rD) * 400.0 * rAF / (rAF + 27.13);
        const double gA = signum(gD) * 400.0 * gAF / (gAF + 27.13);
        const double bA = signum(bD) * 400.0 * bAF / (bAF + 27.13);

        const double a = (11.0 * rA + -12.0 * gA + bA) / 11.0;
        const double b = (rA + gA - 2.0 * bA) / 9.0;
        const double u = (20.0 * rA + 20.0 * gA + 21.0 * bA) / 20.0;
        const double p2 = (40.0 * rA + 20.0 * gA + bA) / 20.0;
        const double atanDegrees = std::atan2(b, a) * 180.0 / pi;
        const double hue = atanDegrees < 0 ? atanDegrees + 360.0
            : atanDegrees >= 360           ? atanDegrees - 360.0
                                           : atanDegrees;
        const double ac = p2 * vc.nbb;
        const double j = 100.0 * std::pow(ac / vc.aw, vc.c * vc.z);
        const double q = (4.0 / vc.c) * std::sqrt(j / 100.0) * (vc.aw + 4.0) * vc.fLRoot;
        const double huePrime = hue < 20.14 ? hue + 360 : hue;
        const double eHue = 0.25 * (std::cos(huePrime * pi / 180.0 + 2.0) + 3.8);
        const double p1 = 50000.0 / 13.0 * eHue * vc.nc * vc.ncb;
        // The 0.305 keeps the divisor above 0 for black, where a, b and u are all 0; t and chroma
        // then come out as 0.
        const double t = p1 * std::hypot(a, b) / (u + 0.305);
        const double alpha = std::pow(1.64 - std::pow(0.29, vc.n), 0.73) * std::pow(t, 0.9);
        const double c = alpha * std::sqrt(j / 100.0);
        const double m = c * vc.fLRoot;
        const double s = 50.0 * std::sqrt((alpha * vc.c) / (vc.aw + 4.0));
        return make(hue, c, j, q, m, s);
    }

    static Cam16 fromJch(double j, double c, double h)
    {
        const ViewingConditions &vc = ViewingConditions::standard();
        const double q = (4.0 / vc.c) * std::sqrt(j / 100.0) * (vc.aw + 4.0) * vc.fLRoot;
        const double m = c * vc.fLRoot;
        // j must be above 0, as its root divides. The search keeps to this: its midpoints stay
        // above 0, and toArgb turns tones that round to 0 into a grey before searching.
        const double alpha = c / std::sqrt(j / 100.0);
        const double s = 50.0 * std::sqrt((alpha * vc.c) / (vc.aw + 4.0));
        return make(h, c, j, q, m, s);
    }

    static Cam16 make(double hue, double c, double j, double q, double m, double s)
    {
        Cam16 cam;
        cam.hue = hue;
        cam.chroma = c;
        cam.j = j;
        cam.q = q;
        cam.m = m;
        cam.s = s;
        const double hueRadians = hue * pi / 180.0;
        // Bends J while keeping its ends: 0 stays 0, 100 stays 100, and 50 becomes about 63.
        cam.jstar = (1.0 + 100.0 * 0.007) * j / (1.0 + 0.007 * j);
        const double mstar = 1.0 / 0.0228 * std::log1p(0.0228 * m);
        cam.astar = mstar * std::cos(hueRadians);
        cam.bstar = mstar * std::sin(hueRadians);
        return cam;
    }

    double distance(const Cam16 &o) const
    {
        const double dJ = jstar - o.jstar, dA = astar - o.astar, dB = bstar - o.bstar;
        // The power compresses large differences. A result of 1.0, the limit in findCamByJ, stands
        // for a straight distance of about 0.58.
        return 1.41 * std::pow(std::sqrt(dJ * dJ + dA * dA + dB * dB), 0.63);
    }

    // The sRGB colour of this appearance, each channel clipped to 0..255.
    QRgb viewed() const
    {
        const ViewingConditions &vc = ViewingConditions::standard();
        // Undoes fromArgb step by step, from chroma back to XYZ. Zero chroma or J is caught first,
        // since J = 0 would divide by zero; alpha 0 leads to a = b = 0, a grey.
        const double alpha = (chroma == 0.0 || j == 0.0) ? 0.0 : chroma / std::sqrt(j / 100.0);
        const double t = std::pow(alpha / std::pow(1.64 - std::pow(0.29, vc.n), 0.73), 1.0 / 0.9);
        const double hRad = hue * pi / 180.0;
        const double eHue = 0.25 * (std::cos(hRad + 2.0) + 3.8);
        const double ac = vc.aw * std::pow(j / 100.0, 1.0 / vc.c / vc.z);
        const double p1 = eHue * (50000.0 / 13.0) * vc.nc * vc.ncb;
        const double p2 = ac / vc.nbb;
        const double hSin = std::sin(hRad), hCos = std::cos(hRad);
        // Solves fromArgb's formula for t for the length of the vector (a, b), whose direction the
        // hue already gives.
        const double gamma = 23.0 * (p2 + 0.305) * t / (23.0 * p1 + 11.0 * t * hCos + 108.0 * t * hSin);
        const double a = gamma * hCos, b = gamma * hSin;
        // Inverts the sums p2, a and b of fromArgb. For a grey the three responses are equal and
        // p2 is 3.05 times each of them, which fits 460 * 3.05 = 1403.
        const double rA = (460.0 * p2 + 451.0 * a + 288.0 * b) / 1403.0;
        const double gA = (460.0 * p2 - 891.0 * a - 261.0 * b) / 1403.0;
        const double bA = (460.0 * p2 - 220.0 * a - 6300.0 * b) / 1403.0;
        auto back = [&vc](double x) {
            // Inverts 400 * f / (f + 27.13): a response of 200 gives f = 27.13. Beyond 400 the
            // quotient turns negative, and max keeps pow from returning NaN.
            const double base = std::max(0.0, (27.13 * std::abs(x)) / (400.0 - std::abs(x)));
            return signum(x) * (100.0 / vc.fl) * std::pow(base, 1.0 / 0.42);
        };
        const double rF = back(rA) / vc.rgbD[0];
        const double gF = back(gA) / vc.rgbD[1];
        const double bF = back(bA) / vc.rgbD[2];
        const double x = 1.86206786 * rF - 1.01125463 * gF + 0.14918677 * bF;
        const double y = 0.38752654 * rF + 0.62144744 * gF - 0.00897398 * bF;
        const double z = -0.01584150 * rF - 0.03412294 * gF + 1.04996444 * bF;
        return argbFromXyz(x, y, z);
    }
};

// Searches the lightness J that gives the tone at this hue and chroma and
// stays close to the asked appearance once clipped into sRGB.
std::optional<Cam16> findCamByJ(double hue, double chroma, double tone)
{
    // Bisection over J, relying on the clipped colour's L* rising with J. Halving 100 down to 0.01
    // takes at most 14 steps.
    double low = 0.0, high = 100.0;
    double bestdL = 1000.0, bestdE = 1000.0;
    std::optional<Cam16> best;
    while (std::abs(low - high) > 0.01) {
        const double mid = low + (high - low) / 2.0;
        const QRgb clipped = Cam16::fromJch(mid, chroma, hue).viewed();
        const double clippedLstar = Hct::lstarFromArgb(clipped);
        const double dL = std::abs(tone - clippedLstar);
        if (dL < 0.2) {
            const Cam16 camClipped = Cam16::fromArgb(clipped);
            // The second colour has the clipped colour's own J and chroma and differs only in the
            // asked hue. So dE measures the hue shift caused by clipping, not lost chroma.
            const double dE = camClipped.distance(Cam16::fromJch(camClipped.j, camClipped.chroma, hue));
            if (dE <= 1.0 && dE <= bestdE) {
                bestdL = dL;
                bestdE = dE;
                // Keeps the colour as clipped, not the one asked for. If no J passes both limits,
                // the result stays empty, and toArgb tries a lower chroma.
                best = camClipped;
            }
        }
        if (bestdL == 0.0 && bestdE == 0.0)
            break;
        if (clippedLstar < tone)
            low = mid;
        else
            high = mid;
    }
    return best;
}

} // namespace

namespace Hct {

double lstarFromArgb(QRgb argb)
{
    const double y
        = 0.2126 * linearized(qRed(argb)) + 0.7152 * linearized(qGreen(argb)) + 0.0722 * linearized(qBlue(argb));
    // Only luminance counts for the tone; CAM16's J is not used for it.
    return 116.0 * labF(y / 100.0) - 16.0;
}

Color fromArgb(QRgb argb)
{
    const Cam16 cam = Cam16::fromArgb(argb);
    return {cam.hue, cam.chroma, lstarFromArgb(argb)};
}

QRgb toArgb(double hue, double chroma, double tone)
{
    // Nearly colourless requests and tones rounding to 0 or 100 need no search: tone 100 gives
    // pure white, whatever the hue.
    if (chroma < 1.0 || std::round(tone) <= 0.0 || std::round(tone) >= 100.0)
        return argbFromLstar(tone);
    hue = sanitizeDegrees(hue);
    // The highest chroma up to the asked one for which a colour of this tone exists.
    double high = chroma, mid = chroma, low = 0.0;
    bool firstLoop = true;
    std::optional<Cam16> answer;
    while (std::abs(low - high) >= 0.4) {
        const std::optional<Cam16> possible = findCamByJ(hue, mid, tone);
        if (firstLoop) {
            // The first pass tries the full chroma; if that fits, the bisection is skipped.
            if (possible)
                return possible->viewed();
            firstLoop = false;
            mid = low + (high - low) / 2.0;
            continue;
        }
        if (!possible) {
            high = mid;
        } else {
            answer = possible;
            low = mid;
        }
        mid = low + (high - low) / 2.0;
    }
    // With no chroma found to fit, the tone still holds as a grey.
    return answer ? answer->viewed() : argbFromLstar(tone);
}

} // namespace Hct

ColorScheme ColorScheme::fromSeed(QRgb seed, bool dark)
{
    const Hct::Color s = Hct::fromArgb(seed);
    // Only the seed's hue and chroma are used, not its tone. A dull seed of chroma 20 is raised to
    // 48, while one of 70 keeps its 70.
    const TonalPalette a1(s.hue, std::max(48.0, s.chroma));
    const TonalPalette a2(s.hue, 16.0);
    // The sum may pass 360; toArgb wraps it, so 330 + 60 ends as 30.
    const TonalPalette a3(s.hue + 60.0, 24.0);
    const TonalPalette n1(s.hue, 4.0);
    const TonalPalette n2(s.hue, 8.0);
    // Fixed hue and chroma, so errors look the same for any seed.
    const TonalPalette e(25.0, 84.0);
    // fromRgba takes the alpha from the value, so the mask makes each role opaque.
    auto c = [](QRgb v) { return QColor::fromRgba(v | 0xFF000000u); };

    ColorScheme x;
    x.dark = dark;
    // Contrast comes from the distance between tones. Tone 40 under tone 100 gives a contrast
    // ratio of about 6.5:1, so changing one tone of a pair means checking its partner.
    if (!dark) {
        x.primary = c(a1.tone(40));
        x.onPrimary = c(a1.tone(100));
        x.primaryContainer = c(a1.tone(90));
        x.onPrimaryContainer = c(a1.tone(10));
        x.secondary = c(a2.tone(40));
        x.onSecondary = c(a2.tone(100));
        x.secondaryContainer = c(a2.tone(90));
        x.onSecondaryContainer = c(a2.tone(10));
        x.tertiary = c(a3.tone(40));
        x.onTertiary = c(a3.tone(100));
        x.tertiaryContainer = c(a3.tone(90));
        x.onTertiaryContainer = c(a3.tone(10));
        x.error = c(e.tone(40));
        x.onError = c(e.tone(100));
        x.errorContainer = c(e.tone(90));
        x.onErrorContainer = c(e.tone(10));
        // Tone 99 does not round to 100, so it goes through the search and can keep a trace of the
        // seed's hue.
        x.background = c(n1.tone(99));
        x.onBackground = c(n1.tone(10));
        x.surface = c(n1.tone(99));
        x.onSurface = c(n1.tone(10));
        x.surfaceVariant = c(n2.tone(90));
        x.onSurfaceVariant = c(n2.tone(30));
        x.outline = c(n2.tone(50));
        x.outlineVariant = c(n2.tone(80));
        x.inverseSurface = c(n1.tone(20));
        x.inverseOnSurface = c(n1.tone(95));
        // The primary tone of the opposite theme, since it sits on the inverse surface; the dark
        // branch uses 40 likewise.
        x.inversePrimary = c(a1.tone(80));
    } else {
        x.primary = c(a1.tone(80));
        x.onPrimary = c(a1.tone(20));
        x.primaryContainer = c(a1.tone(30));
        x.onPrimaryContainer = c(a1.tone(90));
        x.secondary = c(a2.tone(80));
        x.onSecondary = c(a2.tone(20));
        x.secondaryContainer = c(a2.tone(30));
        x.onSecondaryContainer = c(a2.tone(90));
        x.tertiary = c(a3.tone(80));
        x.onTertiary = c(a3.tone(20));
        x.tertiaryContainer = c(a3.tone(30));
        x.onTertiaryContainer = c(a3.tone(90));
        x.error = c(e.tone(80));
        x.onError = c(e.tone(20));
        x.errorContainer = c(e.tone(30));
        x.onErrorContainer = c(e.tone(90));
        x.background = c(n1.tone(10));
        x.onBackground = c(n1.tone(90));
        x.surface = c(n1.tone(10));
        x.onSurface = c(n1.tone(90));
        x.surfaceVariant = c(n2.tone(30));
        x.onSurfaceVariant = c(n2.tone(80));
        x.outline = c(n2.tone(60));
        x.outlineVariant = c(n2.tone(30));
        x.inverseSurface = c(n1.tone(90));
        x.inverseOnSurface = c(n1.tone(20));
        x.inversePrimary = c(a1.tone(40));
    }
    // Tone 0 is pure black for any seed, in both themes.
    x.shadow = c(n1.tone(0));
    x.scrim = c(n1.tone(0));
    // Must follow both branches, as it copies the primary they set.
    x.surfaceTint = x.primary;
    return x;
}
