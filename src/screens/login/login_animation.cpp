#include "login_animation.h"

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

namespace BrandScene {

namespace {
double frac(double x) { return x - std::floor(x); }
QPointF pushedAway(QPointF at, QPointF from, double reach, double strength)
{
    const QPointF d = at - from;
    const double dist = std::hypot(d.x(), d.y());
    if (dist >= reach || dist <= 0.01)
        return at;
    return at + d / dist * ((1 - dist / reach) * strength);
}
} // namespace

double hash(int n, int k) { return frac(std::sin(12.9898 * n + 78.233 * k) * 43758.5453); }

QPointF ambientCentre(double t, QSizeF size)
{
    return {(0.32 + 0.16 * std::sin(tau * t)) * size.width(), (0.30 + 0.08 * std::cos(tau * t)) * size.height()};
}

double ambientReach(QSizeF size) { return 0.62 * size.width(); }

QPointF coreCentre(QSizeF size, std::optional<QPointF> pointer)
{
    const double w = size.width(), h = size.height();
    if (!pointer)
        return {w / 2, 0.56 * h};
    return {w / 2 + 0.14 * (pointer->x() - w / 2), 0.56 * h + 0.14 * (pointer->y() - h / 2)};
}

Disc dot(int n, double t, QSizeF size)
{
    Disc d;
    d.centre = {hash(n, 1) * size.width(), hash(n, 2) * size.height()};
    d.radius = 0.5 + 1.5 * hash(n, 4);
    d.opacity = 0.12 + 0.45 * (0.5 + 0.5 * std::sin(tau * (((n % 4) + 1) * t + hash(n, 3))));
    return d;
}

Disc particle(int arm, int j, double t, QSizeF size, std::optional<QPointF> pointer, double *goldShare)
{
    const double l = j / double(armParticles);
    const double m = std::min(size.width(), size.height());
    const QPointF c = coreCentre(size, pointer);
    const double theta = 3.4 * l + arm * tau / 3 + tau * t;
    const double rho = 14 + 0.4 * m * l + 4 * std::sin(tau * (4 * l + (arm + 1) * t));
    Disc d;
    d.centre = {c.x() + std::cos(theta) * rho, c.y() + 0.6 * std::sin(theta) * rho};
    if (pointer)
        d.centre = pushedAway(d.centre, *pointer, 120, 46);
    d.opacity = (0.22 + 0.6 * (1 - l)) * (0.55 + 0.45 * std::sin(tau * (((j % 3) + 2) * t + l + arm)));
    d.radius = 0.8 + 2.6 * (1 - l);
    if (goldShare)
        *goldShare = l;
    return d;
}

Disc coin(int n, double t, QSizeF size, std::optional<QPointF> pointer)
{
    const double w = size.width(), h = size.height();
    const double p = frac(hash(n, 5) + ((n % 3) + 1) * t);
    Disc d;
    d.centre = {hash(n, 6) * w + 16 * std::sin(tau * (hash(n, 7) + p)), (1.06 - 1.18 * p) * h};
    d.radius = 5 + 6 * hash(n, 8);
    const double u = p < 0.12 ? p / 0.12 : p > 0.86 ? (1 - p) / 0.14 : 1.0;
    d.opacity = std::clamp(u, 0.0, 1.0);
    if (pointer) {
        const double k = 0.04 + 0.06 * hash(n, 9);
        d.centre += QPointF(k * (pointer->x() - w / 2), k * (pointer->y() - h / 2));
        d.centre = pushedAway(d.centre, *pointer, 150, 60);
    }
    return d;
}

double logoScale(double t) { return 1 + 0.03 * std::sin(tau * t); }
double logoShift(double t) { return 5 * std::sin(tau * t); }
double logoGlowOpacity(double t) { return 0.3 + 0.3 * (0.5 + 0.5 * std::sin(tau * t)); }

} // namespace BrandScene

namespace {

constexpr qreal cornerRadius = 28;

// The scene's own colours, the same in both themes: the background gradient
// from the top-left to the bottom-right corner, and its golds.
namespace Scene {
constexpr QRgb top = 0xFF0C1424, middle = 0xFF090E1A, bottom = 0xFF130D07;
constexpr QRgb gold = 0xFFEAB308, paleGold = 0xFFF7D874, darkGold = 0xFFB8860B;
} // namespace Scene

QColor withAlpha(QRgb rgb, double a)
{
    QColor c = QColor::fromRgba(rgb);
    c.setAlphaF(float(std::clamp(a, 0.0, 1.0)));
    return c;
}

QImage blank(QSize logical, qreal dpr)
{
    QImage img((QSizeF(logical) * dpr).toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    img.fill(Qt::transparent);
    return img;
}

// One coin at full opacity, centred in its image.
QImage coinImage(double r, qreal dpr, const QFont &base)
{
    const int side = int(std::ceil(2 * r + 4));
    QImage img = blank(QSize(side, side), dpr);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QPointF c(side / 2.0, side / 2.0);
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(Scene::gold, 0.92));
    p.drawEllipse(c, r, r);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(withAlpha(Scene::darkGold, 0.95), 1.4));
    p.drawEllipse(c, r, r);
    p.setPen(QPen(withAlpha(Scene::darkGold, 0.45), 0.8));
    p.drawEllipse(c, 0.74 * r, 0.74 * r);
    QFont f = base;
    f.setPixelSize(std::max(1, int(std::lround(1.35 * r))));
    f.setWeight(QFont::ExtraBold);
    p.setFont(f);
    p.setPen(withAlpha(Scene::darkGold, 0.95));
    p.drawText(QRectF(0, 0, side, side), Qt::AlignCenter, QStringLiteral("\u20BC"));
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(0xFFFFFFFF, 0.5));
    p.drawEllipse(c + QPointF(-0.32 * r, -0.36 * r), 0.26 * r, 0.26 * r);
    return img;
}

} // namespace

VarnelBackdrop::VarnelBackdrop(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setFlag(ItemHasContents);
    m_clock.setStartValue(0.0);
    m_clock.setEndValue(1.0);
    m_clock.setDuration(10000);
    m_clock.setLoopCount(-1);
    connect(&m_clock, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_t = v.toDouble();
        update();
        Q_EMIT tChanged();
    });
    connect(&m_clock, &QAbstractAnimation::stateChanged, this, &VarnelBackdrop::animatingChanged);
}

void VarnelBackdrop::setT(qreal t)
{
    if (qFuzzyCompare(t + 1, m_t + 1))
        return;
    m_t = t;
    if (m_clock.state() != QAbstractAnimation::Stopped)
        m_clock.setCurrentTime(int(std::lround(t * m_clock.duration())));
    update();
    Q_EMIT tChanged();
}

void VarnelBackdrop::setRunning(bool on)
{
    if (m_running == on)
        return;
    m_running = on;
    followClock();
    Q_EMIT runningChanged();
}

void VarnelBackdrop::setPointer(QPointF position)
{
    const bool had = m_pointer.has_value();
    m_pointer = position;
    update();
    if (!had)
        Q_EMIT pointerChanged();
}

void VarnelBackdrop::clearPointer()
{
    if (!m_pointer)
        return;
    m_pointer.reset();
    update();
    Q_EMIT pointerChanged();
}

void VarnelBackdrop::componentComplete()
{
    QQuickPaintedItem::componentComplete();
    followClock();
}

void VarnelBackdrop::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickPaintedItem::itemChange(change, value);
    if (change == ItemSceneChange) {
        QObject::disconnect(m_windowWatch);
        if (value.window)
            m_windowWatch = connect(value.window, &QWindow::visibilityChanged, this, &VarnelBackdrop::followClock);
    }
    if (change == ItemSceneChange || change == ItemVisibleHasChanged)
        followClock();
}

void VarnelBackdrop::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    followClock();
}

// The clock runs only while the scene can be seen: the item shown with a
// size, in a window that is neither hidden nor minimised.
void VarnelBackdrop::followClock()
{
    if (!isComponentComplete())
        return;
    const QQuickWindow *w = window();
    const bool seen = m_running && isVisible() && width() > 0 && height() > 0 && w && w->visibility() != QWindow::Hidden
        && w->visibility() != QWindow::Minimized;
    if (seen) {
        if (m_clock.state() == QAbstractAnimation::Paused)
            m_clock.resume();
        else if (m_clock.state() == QAbstractAnimation::Stopped) {
            m_clock.start();
            m_clock.setCurrentTime(int(std::lround(m_t * m_clock.duration())));
        }
    } else if (m_clock.state() == QAbstractAnimation::Running) {
        m_clock.pause();
    }
}

void VarnelBackdrop::makeLayers(QSize size, qreal dpr)
{
    m_layerSize = size;
    const double w = size.width(), h = size.height();

    m_background = blank(size, dpr);
    {
        QPainter p(&m_background);
        QLinearGradient g(0, 0, w, h);
        g.setColorAt(0, QColor::fromRgba(Scene::top));
        g.setColorAt(0.5, QColor::fromRgba(Scene::middle));
        g.setColorAt(1, QColor::fromRgba(Scene::bottom));
        p.fillRect(QRectF(0, 0, w, h), g);
    }
    m_vignette = blank(size, dpr);
    {
        QPainter p(&m_vignette);
        const double r = 1.05 * std::min(w, h);
        QRadialGradient g(QPointF(w / 2, h / 2), r);
        g.setColorAt(0, Qt::transparent);
        g.setColorAt(0.55, Qt::transparent);
        g.setColorAt(1, withAlpha(0xFF000000, 0.5));
        p.fillRect(QRectF(0, 0, w, h), g);
    }
    const double reach = BrandScene::ambientReach(QSizeF(size));
    const int side = std::max(1, int(std::ceil(2 * reach)));
    m_ambient = blank(QSize(side, side), dpr);
    {
        QPainter p(&m_ambient);
        QRadialGradient g(QPointF(side / 2.0, side / 2.0), reach);
        g.setColorAt(0, withAlpha(Scene::gold, 0.2));
        g.setColorAt(1, Qt::transparent);
        p.fillRect(QRectF(0, 0, side, side), g);
    }
    m_core = blank(QSize(144, 144), dpr);
    {
        QPainter p(&m_core);
        p.setRenderHint(QPainter::Antialiasing);
        QRadialGradient g(QPointF(72, 72), 72);
        g.setColorAt(0, withAlpha(Scene::paleGold, 0.34));
        g.setColorAt(0.4, withAlpha(Scene::gold, 0.10));
        g.setColorAt(1, Qt::transparent);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(QPointF(72, 72), 72, 72);
    }
    // What lies outside the top-left rounded corner, opaque.
    const int cr = int(std::ceil(cornerRadius));
    QImage corner = blank(QSize(cr, cr), dpr);
    {
        QPainter p(&corner);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath outside;
        outside.addRect(0, 0, cr, cr);
        QPainterPath round;
        round.addEllipse(QPointF(cornerRadius, cornerRadius), cornerRadius, cornerRadius);
        p.fillPath(outside.subtracted(round), Qt::black);
    }
    m_corners = {corner, corner.mirrored(true, false), corner.mirrored(false, true), corner.mirrored(true, true)};
    for (QImage &c : m_corners)
        c.setDevicePixelRatio(dpr);
    QFont font;
    for (int n = 0; n < BrandScene::coinCount; ++n)
        m_coins[size_t(n)] = coinImage(5 + 6 * BrandScene::hash(n, 8), dpr, font);
}

void VarnelBackdrop::paint(QPainter *p)
{
    const QSizeF size(width(), height());
    const QSize whole = size.toSize();
    if (whole.isEmpty())
        return;
    const qreal dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    if (whole != m_layerSize || !qFuzzyCompare(m_background.devicePixelRatio(), dpr))
        makeLayers(whole, dpr);
    const double t = m_t;
    const auto pointer = m_pointer;

    // 1. The background.
    p->setCompositionMode(QPainter::CompositionMode_Source);
    p->drawImage(QPointF(0, 0), m_background);
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);

    // 2. The scene: the ambient glow circling once a loop.
    const QPointF a = BrandScene::ambientCentre(t, size);
    const double reach = m_ambient.width() / dpr / 2;
    p->drawImage(a - QPointF(reach, reach), m_ambient);

    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(Qt::NoPen);
    for (int n = 0; n < BrandScene::dotCount; ++n) {
        const auto d = BrandScene::dot(n, t, size);
        p->setBrush(withAlpha(0xFFFFFFFF, d.opacity));
        p->drawEllipse(d.centre, d.radius, d.radius);
    }

    const QPointF c = BrandScene::coreCentre(size, pointer);
    p->drawImage(c - QPointF(72, 72), m_core);

    const QColor pale = QColor::fromRgba(Scene::paleGold);
    const QColor gold = QColor::fromRgba(Scene::gold);
    for (int arm = 0; arm < BrandScene::armCount; ++arm)
        for (int j = 0; j < BrandScene::armParticles; ++j) {
            double l = 0;
            const auto d = BrandScene::particle(arm, j, t, size, pointer, &l);
            QColor colour = QColor::fromRgbF(float(pale.redF() + (gold.redF() - pale.redF()) * l),
                float(pale.greenF() + (gold.greenF() - pale.greenF()) * l),
                float(pale.blueF() + (gold.blueF() - pale.blueF()) * l));
            colour.setAlphaF(float(std::clamp(d.opacity, 0.0, 1.0)));
            p->setBrush(colour);
            p->drawEllipse(d.centre, d.radius, d.radius);
        }

    for (int n = 0; n < BrandScene::coinCount; ++n) {
        const auto d = BrandScene::coin(n, t, size, pointer);
        if (d.opacity <= 0)
            continue;
        const QImage &img = m_coins[size_t(n)];
        const QSizeF half = QSizeF(img.size()) / dpr / 2;
        p->setOpacity(d.opacity);
        p->drawImage(d.centre - QPointF(half.width(), half.height()), img);
    }
    p->setOpacity(1);

    // 3. The vignette.
    p->drawImage(QPointF(0, 0), m_vignette);

    // The rounded corners: what lies outside them is cleared.
    p->setCompositionMode(QPainter::CompositionMode_DestinationOut);
    const double w = size.width(), h = size.height();
    const double cr = m_corners[0].width() / dpr;
    p->drawImage(QPointF(0, 0), m_corners[0]);
    p->drawImage(QPointF(w - cr, 0), m_corners[1]);
    p->drawImage(QPointF(0, h - cr), m_corners[2]);
    p->drawImage(QPointF(w - cr, h - cr), m_corners[3]);
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

// ---- the logo's glow

HeroGlow::HeroGlow(QQuickItem *parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

void HeroGlow::setBox(QSizeF box)
{
    if (box == m_box)
        return;
    m_box = box;
    m_glow = QImage();
    update();
    Q_EMIT boxChanged();
}

// A box shadow blurred by 70 and spread by 2: the blur's Gaussian applied to
// the box, which separates into one curve across and one down.
void HeroGlow::paint(QPainter *p)
{
    if (m_box.isEmpty() || width() <= 0 || height() <= 0)
        return;
    const qreal dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const QSize pixels = (QSizeF(width(), height()) * dpr).toSize();
    if (m_glow.size() != pixels || !qFuzzyCompare(m_glow.devicePixelRatio(), dpr)) {
        const double sigma = (70 * 0.57735 + 0.5) * dpr;
        const double spread = 2 * dpr;
        const double bw = m_box.width() * dpr + 2 * spread, bh = m_box.height() * dpr + 2 * spread;
        const double x0 = (pixels.width() - bw) / 2, y0 = (pixels.height() - bh) / 2;
        const auto curve = [sigma](double at, double from, double to) {
            const double s = sigma * std::sqrt(2.0);
            return 0.5 * (std::erf((at - from) / s) - std::erf((at - to) / s));
        };
        std::vector<double> across(size_t(pixels.width())), down(size_t(pixels.height()));
        for (int x = 0; x < pixels.width(); ++x)
            across[size_t(x)] = curve(x + 0.5, x0, x0 + bw);
        for (int y = 0; y < pixels.height(); ++y)
            down[size_t(y)] = curve(y + 0.5, y0, y0 + bh);
        m_glow = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_glow.setDevicePixelRatio(dpr);
        const QColor gold = QColor::fromRgba(Scene::gold);
        for (int y = 0; y < pixels.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(m_glow.scanLine(y));
            for (int x = 0; x < pixels.width(); ++x) {
                const double a = std::clamp(across[size_t(x)] * down[size_t(y)], 0.0, 1.0);
                line[x] = qRgba(int(gold.red() * a), int(gold.green() * a), int(gold.blue() * a), int(255 * a));
            }
        }
    }
    p->drawImage(QPointF(0, 0), m_glow);
}
