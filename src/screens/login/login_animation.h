#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickPaintedItem>
#include <QTimer>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>
#include <array>
#include <optional>

// The sign-in screen's brand panel scene: a dark golden backdrop with glows,
// twinkling dots, three spiral arms of particles and rising manat coins, one
// loop every 10 seconds, leaning towards the pointer while it hovers. Every
// position comes from a fixed hash of the element's number at each frame, so
// the same t always gives the same picture.
namespace BrandScene {

constexpr double tau = 6.283185307179586;
constexpr int dotCount = 64;
constexpr int armCount = 3;
constexpr int armParticles = 64;
constexpr int coinCount = 18;

// frac(sin(12.9898·n + 78.233·k) · 43758.5453)
double hash(int n, int k);

struct Disc
{
    QPointF centre;
    double radius = 0;
    double opacity = 0;
};

QPointF ambientCentre(double t, QSizeF size);
double ambientReach(QSizeF size); // 0.62 of the width
QPointF coreCentre(QSizeF size, std::optional<QPointF> pointer);
Disc dot(int n, double t, QSizeF size);
// Also answers how far the particle's colour has moved from pale gold to gold (0..1).
Disc particle(int arm, int j, double t, QSizeF size, std::optional<QPointF> pointer, double *goldShare = nullptr);
Disc coin(int n, double t, QSizeF size, std::optional<QPointF> pointer);

// The floating logo: its scale, its downward shift and its glow's opacity.
double logoScale(double t);
double logoShift(double t);
double logoGlowOpacity(double t);

} // namespace BrandScene

// The scene under the brand panel's texts, drawn by the scene graph with
// pictures only, which every renderer draws (the software one included): the
// background, the glows, the coins, the vignette and one small disc per kind
// of dot and particle are images made once per size, and each frame only
// moves them and sets their opacities. It advances
// from the elapsed time at a steady frame rate while it is shown; it pauses
// while it, or its window, is hidden or minimised, and goes on from where it
// stood.
class VarnelBackdrop : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    // The loop's position, 0 to 1 (set by hand when the clock is off).
    Q_PROPERTY(qreal t READ t WRITE setT NOTIFY tChanged)
    // The clock may run (it runs only while shown as well).
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)
    Q_PROPERTY(bool animating READ animating NOTIFY animatingChanged)
    Q_PROPERTY(qreal logoScale READ logoScale NOTIFY tChanged)
    Q_PROPERTY(qreal logoShift READ logoShift NOTIFY tChanged)
    Q_PROPERTY(qreal logoGlowOpacity READ logoGlowOpacity NOTIFY tChanged)
    Q_PROPERTY(bool hasPointer READ hasPointer NOTIFY pointerChanged)

public:
    // The scene moves slowly and evenly: at 24 frames a second the spiral's
    // particles step at most some 7 pixels and the fastest coins some 11, the
    // glows, dots and logo a pixel or less. Each frame shows the scene where
    // the elapsed time puts it, so the steps stay even when a frame is late.
    // The rate is kept no higher than the motion needs.
    static constexpr int frameInterval = 41;
    // Under the software renderer every frame is painted on the processor:
    // there the scene moves at 12 frames a second, still evenly at its slow pace.
    static constexpr int softwareFrameInterval = 83;

    explicit VarnelBackdrop(QQuickItem *parent = nullptr);

    qreal t() const { return m_t; }
    void setT(qreal t);
    bool running() const { return m_running; }
    void setRunning(bool on);
    bool animating() const { return m_clock.isActive(); }
    qreal logoScale() const { return BrandScene::logoScale(m_t); }
    qreal logoShift() const { return BrandScene::logoShift(m_t); }
    qreal logoGlowOpacity() const { return BrandScene::logoGlowOpacity(m_t); }
    bool hasPointer() const { return m_pointer.has_value(); }
    std::optional<QPointF> pointer() const { return m_pointer; }
    // Scene-graph frames made since the item was created.
    int framesDrawn() const { return m_framesDrawn; }

    // The pointer in the item's coordinates while it hovers over the panel;
    // read by the next frame.
    Q_INVOKABLE void setPointer(QPointF position);
    Q_INVOKABLE void clearPointer();

Q_SIGNALS:
    void tChanged();
    void runningChanged();
    void animatingChanged();
    void pointerChanged();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;

private:
    void followClock();
    void tick();

    QTimer m_clock;
    QElapsedTimer m_since; // since the clock last started, at m_from
    qreal m_from = 0;
    qreal m_t = 0;
    bool m_running = true;
    std::optional<QPointF> m_pointer;
    QMetaObject::Connection m_windowWatch;
    int m_framesDrawn = 0;
};

// The soft golden glow around the floating logo's box (a blurred box shadow),
// made once per size; the panel sets its opacity each frame.
class HeroGlow : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    // The box whose glow this is, centred in the item.
    Q_PROPERTY(QSizeF box READ box WRITE setBox NOTIFY boxChanged)
    // The room the glow needs around the box on each side.
    Q_PROPERTY(qreal margin READ margin CONSTANT)

public:
    explicit HeroGlow(QQuickItem *parent = nullptr);
    QSizeF box() const { return m_box; }
    void setBox(QSizeF box);
    static qreal margin() { return 130; }

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void boxChanged();

private:
    QSizeF m_box;
    QImage m_glow;
};
