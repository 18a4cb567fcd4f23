#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// A Material 3 colour scheme generated from one seed colour, the way the
// Material colour utilities do it (Material 3 "tonal spot" of the first
// generation, as toolkits offer it under "colour scheme from seed"): the
// seed's hue and chroma in the HCT colour space give five tonal palettes
// (primary, secondary, tertiary, neutral, neutral variant) and an error
// palette; each role is one tone of one palette.
//
// Qt 6.4's Material style is Material 2; the roles computed here are applied
// through its attached properties (Material.accent, .background, ...) by the
// root window, and screens read the others from App.scheme.
struct ColorScheme
{
    Q_GADGET
    QML_VALUE_TYPE(colorScheme)
    Q_PROPERTY(bool dark MEMBER dark)
    Q_PROPERTY(QColor primary MEMBER primary)
    Q_PROPERTY(QColor onPrimary MEMBER onPrimary)
    Q_PROPERTY(QColor primaryContainer MEMBER primaryContainer)
    Q_PROPERTY(QColor onPrimaryContainer MEMBER onPrimaryContainer)
    Q_PROPERTY(QColor secondary MEMBER secondary)
    Q_PROPERTY(QColor onSecondary MEMBER onSecondary)
    Q_PROPERTY(QColor secondaryContainer MEMBER secondaryContainer)
    Q_PROPERTY(QColor onSecondaryContainer MEMBER onSecondaryContainer)
    Q_PROPERTY(QColor tertiary MEMBER tertiary)
    Q_PROPERTY(QColor onTertiary MEMBER onTertiary)
    Q_PROPERTY(QColor tertiaryContainer MEMBER tertiaryContainer)
    Q_PROPERTY(QColor onTertiaryContainer MEMBER onTertiaryContainer)
    Q_PROPERTY(QColor error MEMBER error)
    Q_PROPERTY(QColor onError MEMBER onError)
    Q_PROPERTY(QColor errorContainer MEMBER errorContainer)
    Q_PROPERTY(QColor onErrorContainer MEMBER onErrorContainer)
    Q_PROPERTY(QColor background MEMBER background)
    Q_PROPERTY(QColor onBackground MEMBER onBackground)
    Q_PROPERTY(QColor surface MEMBER surface)
    Q_PROPERTY(QColor onSurface MEMBER onSurface)
    Q_PROPERTY(QColor surfaceVariant MEMBER surfaceVariant)
    Q_PROPERTY(QColor onSurfaceVariant MEMBER onSurfaceVariant)
    Q_PROPERTY(QColor outline MEMBER outline)
    Q_PROPERTY(QColor outlineVariant MEMBER outlineVariant)
    Q_PROPERTY(QColor shadow MEMBER shadow)
    Q_PROPERTY(QColor scrim MEMBER scrim)
    Q_PROPERTY(QColor inverseSurface MEMBER inverseSurface)
    Q_PROPERTY(QColor inverseOnSurface MEMBER inverseOnSurface)
    Q_PROPERTY(QColor inversePrimary MEMBER inversePrimary)
    Q_PROPERTY(QColor surfaceTint MEMBER surfaceTint)

public:
    bool dark = false;
    QColor primary, onPrimary, primaryContainer, onPrimaryContainer;
    QColor secondary, onSecondary, secondaryContainer, onSecondaryContainer;
    QColor tertiary, onTertiary, tertiaryContainer, onTertiaryContainer;
    QColor error, onError, errorContainer, onErrorContainer;
    QColor background, onBackground, surface, onSurface;
    QColor surfaceVariant, onSurfaceVariant, outline, outlineVariant;
    QColor shadow, scrim, inverseSurface, inverseOnSurface, inversePrimary, surfaceTint;

    static ColorScheme fromSeed(QRgb seed, bool dark);

    bool operator==(const ColorScheme &) const = default;
};

// The colour science beneath: CAM16 under the standard viewing conditions and
// the HCT space (CAM16 hue and chroma, L* tone).
namespace Hct {

struct Color
{
    double hue = 0; // degrees, 0 <= hue < 360
    double chroma = 0;
    double tone = 0; // L*, 0 .. 100
};

Color fromArgb(QRgb argb);
// The colour of that hue, chroma and tone inside sRGB: the tone is kept, the
// chroma lowered as far as needed.
QRgb toArgb(double hue, double chroma, double tone);
double lstarFromArgb(QRgb argb);

} // namespace Hct

// One tonal palette: a hue and a chroma, every tone from 0 (black) to 100 (white).
class TonalPalette
{
public:
    TonalPalette(double hue, double chroma) : m_hue(hue), m_chroma(chroma) { }
    QRgb tone(int t) const { return Hct::toArgb(m_hue, m_chroma, t); }
    double hue() const { return m_hue; }
    double chroma() const { return m_chroma; }

private:
    double m_hue;
    double m_chroma;
};
