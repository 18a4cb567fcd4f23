#include "login_animation.h"
#include "software_look.h"

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QRadialGradient>
#include <QSGClipNode>
#include <QSGImageNode>
#include <QSGOpacityNode>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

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

// Clears what lies outside the rounded corners of an image of the whole panel.
void cutCorners(QImage &img, QSizeF size)
{
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath outside;
    outside.addRect(QRectF(QPointF(0, 0), size));
    QPainterPath round;
    round.addRoundedRect(QRectF(QPointF(0, 0), size), cornerRadius, cornerRadius);
    p.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    p.fillPath(outside.subtracted(round), Qt::black);
}

// The small discs of the dots and the spiral: one picture per kind, a disc
// at full colour with an antialiased rim, centred in its image; each disc of
// the scene is that picture in place under an opacity of its own. Pictures
// and opacities are what every renderer draws, the software one included.
QImage discImage(double radius, QColor colour, qreal dpr)
{
    const int side = int(std::ceil(2 * radius + 2));
    QImage img = blank(QSize(side, side), dpr);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QPointF(side / 2.0, side / 2.0), radius, radius);
    return img;
}

QColor particleColour(double goldShare)
{
    const QColor pale = QColor::fromRgba(Scene::paleGold);
    const QColor gold = QColor::fromRgba(Scene::gold);
    const double l = goldShare;
    return QColor::fromRgbF(float(pale.redF() + (gold.redF() - pale.redF()) * l),
        float(pale.greenF() + (gold.greenF() - pale.greenF()) * l),
        float(pale.blueF() + (gold.blueF() - pale.blueF()) * l));
}

// One sprite of the scene: a picture under its opacity.
struct Sprite
{
    QSGOpacityNode *opacity = nullptr;
    QSGImageNode *image = nullptr;
    QSizeF size; // of the picture, in logical pixels
};

// The scene's nodes, made once per size.
class BackdropNode : public QSGNode
{
public:
    QSize size;
    qreal dpr = 1;
    QSGNode *ambient = nullptr; // the ambient glow's bands
    std::vector<QSGImageNode *> ambientBands;
    double ambientReach = 0;
    QSizeF ambientTexture; // its picture, in logical pixels
    QSGClipNode *square = nullptr; // the panel's rectangle
    std::array<Sprite, BrandScene::dotCount> dots {};
    QSGImageNode *core = nullptr;
    std::array<Sprite, BrandScene::armCount * BrandScene::armParticles> particles {};
    std::array<Sprite, BrandScene::coinCount> coins {};
    // A coin over a rounded corner shows a copy of its picture cut to the
    // outline, made for that frame.
    std::array<QImage, BrandScene::coinCount> coinImages {};
    std::array<QSGTexture *, BrandScene::coinCount> coinTextures {};
    std::array<std::unique_ptr<QSGTexture>, BrandScene::coinCount> coinCuts {};
    // The textures that several pieces share.
    std::vector<std::unique_ptr<QSGTexture>> textures;

    ~BackdropNode() override
    {
        // The pieces go before the textures they show.
        while (QSGNode *child = firstChild()) {
            removeChildNode(child);
            delete child;
        }
    }

    QSGTexture *keep(QSGTexture *texture)
    {
        textures.emplace_back(texture);
        return texture;
    }
};

QSGImageNode *imageNode(QQuickWindow *w, QSGTexture *texture, QSizeF size)
{
    QSGImageNode *node = w->createImageNode();
    node->setTexture(texture);
    node->setFiltering(QSGTexture::Linear);
    node->setRect(QRectF(QPointF(0, 0), size));
    return node;
}

// A piece of a texture of the whole panel, in place.
QSGImageNode *imagePiece(QQuickWindow *w, QSGTexture *texture, const QRectF &piece, qreal dpr)
{
    QSGImageNode *node = w->createImageNode();
    node->setTexture(texture);
    node->setFiltering(QSGTexture::Linear);
    node->setRect(piece);
    node->setSourceRect(QRectF(piece.topLeft() * dpr, piece.size() * dpr));
    return node;
}

Sprite sprite(QQuickWindow *w, QSGTexture *texture, QSizeF size, QSGNode *parent)
{
    Sprite s;
    s.opacity = new QSGOpacityNode;
    s.image = imageNode(w, texture, size);
    s.size = size;
    s.opacity->appendChildNode(s.image);
    parent->appendChildNode(s.opacity);
    return s;
}

// The rows of the ambient glow's bands: 2 high along the rounded corners, 16 elsewhere.
std::vector<std::pair<double, double>> ambientRows(double h)
{
    const double c = cornerRadius;
    std::vector<std::pair<double, double>> rows;
    for (double y = 0, y1 = 0; y < h; y = y1) {
        y1 = y + ((y < c || y >= h - c) ? 2 : 16);
        if (y < c)
            y1 = std::min(y1, c);
        else if (y < h - c)
            y1 = std::min(y1, h - c);
        y1 = std::min(y1, h);
        rows.emplace_back(y, y1);
    }
    return rows;
}

BackdropNode *buildScene(QQuickWindow *win, QSize size, qreal dpr)
{
    auto *root = new BackdropNode;
    root->size = size;
    root->dpr = dpr;
    const double w = size.width(), h = size.height();

    QImage background = blank(size, dpr);
    {
        QPainter p(&background);
        QLinearGradient g(0, 0, w, h);
        g.setColorAt(0, QColor::fromRgba(Scene::top));
        g.setColorAt(0.5, QColor::fromRgba(Scene::middle));
        g.setColorAt(1, QColor::fromRgba(Scene::bottom));
        p.fillRect(QRectF(0, 0, w, h), g);
    }
    // Inside the corners the background is opaque, so that the renderer can
    // skip what lies under it; only the four corners are blended.
    const QImage opaque = background.convertToFormat(QImage::Format_RGB32);
    cutCorners(background, size);
    const double r = std::min({cornerRadius, w / 2, h / 2});
    QSGTexture *inside = root->keep(win->createTextureFromImage(opaque));
    QSGTexture *rounded = root->keep(win->createTextureFromImage(background));
    for (const QRectF &piece : {QRectF(r, 0, w - 2 * r, h), QRectF(0, r, r, h - 2 * r), QRectF(w - r, r, r, h - 2 * r)})
        root->appendChildNode(imagePiece(win, inside, piece, dpr));
    for (const QRectF &corner :
        {QRectF(0, 0, r, r), QRectF(w - r, 0, r, r), QRectF(0, h - r, r, r), QRectF(w - r, h - r, r, r)})
        root->appendChildNode(imagePiece(win, rounded, corner, dpr));

    // The ambient glow: one texture, drawn in bands of rows only where it
    // lies inside the rounded outline (see placeAmbient).
    const double reach = BrandScene::ambientReach(QSizeF(size));
    const int side = std::max(1, int(std::ceil(2 * reach)));
    QImage ambient = blank(QSize(side, side), dpr);
    {
        QPainter p(&ambient);
        QRadialGradient g(QPointF(side / 2.0, side / 2.0), reach);
        g.setColorAt(0, withAlpha(Scene::gold, 0.2));
        g.setColorAt(1, Qt::transparent);
        p.fillRect(QRectF(0, 0, side, side), g);
    }
    root->ambientReach = side / 2.0;
    root->ambientTexture = QSizeF(side, side);
    root->ambient = new QSGNode;
    QSGTexture *glow = root->keep(win->createTextureFromImage(ambient));
    for (size_t i = 0, n = ambientRows(h).size(); i < n; ++i) {
        QSGImageNode *band = imageNode(win, glow, QSizeF());
        root->ambientBands.push_back(band);
        root->ambient->appendChildNode(band);
    }
    root->appendChildNode(root->ambient);

    // What else moves is kept inside the panel's rectangle.
    auto *clip = new QSGClipNode;
    clip->setIsRectangular(true);
    clip->setClipRect(QRectF(0, 0, w, h));
    root->appendChildNode(clip);
    root->square = clip;

    // The dots keep their places; only their opacity changes.
    for (int n = 0; n < BrandScene::dotCount; ++n) {
        const auto d = BrandScene::dot(n, 0, QSizeF(size));
        const QImage img = discImage(d.radius, Qt::white, dpr);
        QSGTexture *t = root->keep(win->createTextureFromImage(img, QQuickWindow::TextureCanUseAtlas));
        Sprite &s = root->dots[size_t(n)] = sprite(win, t, QSizeF(img.size()) / dpr, clip);
        s.image->setRect(QRectF(d.centre - QPointF(s.size.width() / 2, s.size.height() / 2), s.size));
    }

    QImage core = blank(QSize(144, 144), dpr);
    {
        QPainter p(&core);
        p.setRenderHint(QPainter::Antialiasing);
        QRadialGradient g(QPointF(72, 72), 72);
        g.setColorAt(0, withAlpha(Scene::paleGold, 0.34));
        g.setColorAt(0.4, withAlpha(Scene::gold, 0.10));
        g.setColorAt(1, Qt::transparent);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(QPointF(72, 72), 72, 72);
    }
    root->core = imageNode(win, root->keep(win->createTextureFromImage(core, QQuickWindow::TextureCanUseAtlas)),
        QSizeF(144, 144));
    clip->appendChildNode(root->core);

    // A particle's size and colour follow from its place along the arm: the
    // three arms share one picture per place.
    for (int j = 0; j < BrandScene::armParticles; ++j) {
        double l = 0;
        const auto d = BrandScene::particle(0, j, 0, QSizeF(size), std::nullopt, &l);
        const QImage img = discImage(d.radius, particleColour(l), dpr);
        QSGTexture *t = root->keep(win->createTextureFromImage(img, QQuickWindow::TextureCanUseAtlas));
        for (int arm = 0; arm < BrandScene::armCount; ++arm)
            root->particles[size_t(arm * BrandScene::armParticles + j)]
                = sprite(win, t, QSizeF(img.size()) / dpr, clip);
    }

    const QFont font;
    for (int n = 0; n < BrandScene::coinCount; ++n) {
        const QImage img = coinImage(5 + 6 * BrandScene::hash(n, 8), dpr, font);
        QSGTexture *t = root->keep(win->createTextureFromImage(img, QQuickWindow::TextureCanUseAtlas));
        root->coins[size_t(n)] = sprite(win, t, QSizeF(img.size()) / dpr, clip);
        root->coinImages[size_t(n)] = img;
        root->coinTextures[size_t(n)] = t;
    }

    QImage vignette = blank(size, dpr);
    {
        QPainter p(&vignette);
        const double r = 1.05 * std::min(w, h);
        QRadialGradient g(QPointF(w / 2, h / 2), r);
        g.setColorAt(0, Qt::transparent);
        g.setColorAt(0.55, Qt::transparent);
        g.setColorAt(1, withAlpha(0xFF000000, 0.5));
        p.fillRect(QRectF(0, 0, w, h), g);
    }
    cutCorners(vignette, size);
    QSGTexture *dark = root->keep(win->createTextureFromImage(vignette));
    // The vignette is clear within 55 % of its radius: only the bands of
    // each row outside that circle are drawn.
    const double clear = 0.55 * 1.05 * std::min(w, h);
    constexpr double band = 16;
    for (double y = 0; y < h; y += band) {
        const double bottom = std::min(h, y + band);
        const double dy = std::max(std::abs(y - h / 2), std::abs(bottom - h / 2));
        const double half = dy < clear ? std::sqrt(clear * clear - dy * dy) : 0;
        const double left = std::max(0.0, std::floor(w / 2 - half)), right = std::min(w, std::ceil(w / 2 + half));
        if (half <= 0) {
            root->appendChildNode(imagePiece(win, dark, QRectF(0, y, w, bottom - y), dpr));
            continue;
        }
        if (left > 0)
            root->appendChildNode(imagePiece(win, dark, QRectF(0, y, left, bottom - y), dpr));
        if (right < w)
            root->appendChildNode(imagePiece(win, dark, QRectF(right, y, w - right, bottom - y), dpr));
    }
    return root;
}

// A disc whose centre lies outside the rounded outline is left out.
BrandScene::Disc insideOutline(BrandScene::Disc d, QSizeF size)
{
    const double c = cornerRadius, w = size.width(), h = size.height();
    const double cx = std::clamp(d.centre.x(), c, w - c), cy = std::clamp(d.centre.y(), c, h - c);
    if (std::hypot(d.centre.x() - cx, d.centre.y() - cy) > c)
        d.opacity = 0;
    return d;
}

bool overACorner(const QRectF &r, QSizeF size)
{
    const double c = cornerRadius, w = size.width(), h = size.height();
    return (r.left() < c || r.right() > w - c) && (r.top() < c || r.bottom() > h - c);
}

// How far the rounded outline reaches across at the rows y0 to y1: the
// narrowest span among them, so that nothing is drawn outside it.
std::pair<double, double> insideSpan(double y0, double y1, QSizeF size)
{
    const double c = cornerRadius, w = size.width(), h = size.height();
    const double dy = std::max({c - y0, y1 - (h - c), 0.0});
    const double inset = dy > 0 ? c - std::sqrt(std::max(0.0, c * c - dy * dy)) : 0;
    return {inset, w - inset};
}

// The ambient glow's texture drawn as bands of rows, each cut to the part
// where the glow's circle and the rounded outline overlap: no clip is needed
// and nothing is drawn where the glow is clear. The glow moves by whole
// pixels, so that every renderer copies its picture without resampling.
void placeAmbient(BackdropNode *root, QPointF at)
{
    const QSizeF size(root->size);
    const double reach = root->ambientReach, dpr = root->dpr;
    const QPointF centre(std::round(at.x() * dpr) / dpr, std::round(at.y() * dpr) / dpr);
    const double ox = centre.x() - reach, oy = centre.y() - reach;
    const auto rows = ambientRows(size.height());
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto [y, y1] = rows[i];
        const auto [left, right] = insideSpan(y, y1, size);
        const double dy = std::max({centre.y() - y1, y - centre.y(), 0.0});
        QRectF piece;
        if (dy < reach) {
            const double half = std::sqrt(reach * reach - dy * dy);
            const double x0 = std::ceil(std::max(left, centre.x() - half) * dpr) / dpr;
            const double x1 = std::floor(std::min(right, centre.x() + half) * dpr) / dpr;
            if (x0 < x1)
                piece = QRectF(QPointF(x0, y), QPointF(std::min(x1, size.width()), y1));
        }
        QSGImageNode *band = root->ambientBands[i];
        const QRectF source(piece.translated(-ox, -oy).topLeft() * dpr, piece.size() * dpr);
        if (band->rect() == piece && band->sourceRect() == source)
            continue;
        band->setRect(piece);
        band->setSourceRect(source);
    }
}

void placeSprite(Sprite &s, const BrandScene::Disc &d)
{
    const double a = std::clamp(d.opacity, 0.0, 1.0);
    if (s.opacity->opacity() != a)
        s.opacity->setOpacity(a);
    const QRectF at(d.centre - QPointF(s.size.width() / 2, s.size.height() / 2), s.size);
    if (a > 0 && s.image->rect() != at)
        s.image->setRect(at);
}

// A picture of the coin cut to the panel's rounded outline, the coin's
// picture standing at `at`.
QImage coinCut(const QImage &coin, const QRectF &at, QSizeF size)
{
    QImage img = coin;
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath outside;
    outside.addRect(at);
    QPainterPath round;
    round.addRoundedRect(QRectF(QPointF(0, 0), size), cornerRadius, cornerRadius);
    p.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    p.translate(-at.topLeft());
    p.fillPath(outside.subtracted(round), Qt::black);
    return img;
}

// Moves the scene's nodes to where they stand at t.
void placeScene(QQuickWindow *win, BackdropNode *root, double t, std::optional<QPointF> pointer)
{
    const QSizeF size(root->size);

    placeAmbient(root, BrandScene::ambientCentre(t, size));

    for (int n = 0; n < BrandScene::dotCount; ++n)
        placeSprite(root->dots[size_t(n)], insideOutline(BrandScene::dot(n, t, size), size));

    const QRectF core(BrandScene::coreCentre(size, pointer) - QPointF(72, 72), QSizeF(144, 144));
    if (root->core->rect() != core)
        root->core->setRect(core);

    for (int arm = 0; arm < BrandScene::armCount; ++arm)
        for (int j = 0; j < BrandScene::armParticles; ++j)
            placeSprite(root->particles[size_t(arm * BrandScene::armParticles + j)],
                insideOutline(BrandScene::particle(arm, j, t, size, pointer), size));

    for (int n = 0; n < BrandScene::coinCount; ++n) {
        Sprite &s = root->coins[size_t(n)];
        const auto d = BrandScene::coin(n, t, size, pointer);
        placeSprite(s, d);
        const QRectF at = s.image->rect();
        auto &cut = root->coinCuts[size_t(n)];
        if (d.opacity > 0 && overACorner(at, size)) {
            cut.reset(win->createTextureFromImage(coinCut(root->coinImages[size_t(n)], at, size)));
            s.image->setTexture(cut.get());
        } else if (cut) {
            s.image->setTexture(root->coinTextures[size_t(n)]);
            cut.reset();
        }
    }
}

} // namespace

VarnelBackdrop::VarnelBackdrop(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
    m_clock.setTimerType(Qt::PreciseTimer);
    m_clock.setInterval(frameInterval);
    connect(&m_clock, &QTimer::timeout, this, &VarnelBackdrop::tick);
}

// Where the loop stands now: the time since the clock started, not a count
// of frames, so a late frame shows the scene where it should be by then.
void VarnelBackdrop::tick()
{
    const double loop = 10000;
    const double at = m_from + m_since.nsecsElapsed() / 1e6 / loop;
    m_t = at - std::floor(at);
    update();
    Q_EMIT tChanged();
}

void VarnelBackdrop::setT(qreal t)
{
    if (qFuzzyCompare(t + 1, m_t + 1))
        return;
    m_t = t;
    m_from = t;
    m_since.start();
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
    QQuickItem::componentComplete();
    followClock();
}

void VarnelBackdrop::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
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
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    update();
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
    if (seen && !m_clock.isActive()) {
        m_clock.setInterval(SoftwareLook::active() ? softwareFrameInterval : frameInterval);
        m_from = m_t;
        m_since.start();
        m_clock.start();
        Q_EMIT animatingChanged();
    } else if (!seen && m_clock.isActive()) {
        m_clock.stop();
        m_from = m_t;
        Q_EMIT animatingChanged();
    }
}

QSGNode *VarnelBackdrop::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    const QSize whole = QSizeF(width(), height()).toSize();
    if (whole.isEmpty()) {
        delete old;
        return nullptr;
    }
    const qreal dpr = window()->effectiveDevicePixelRatio();
    auto *root = static_cast<BackdropNode *>(old);
    if (root && (root->size != whole || !qFuzzyCompare(root->dpr, dpr))) {
        delete root;
        root = nullptr;
    }
    if (!root)
        root = buildScene(window(), whole, dpr);
    placeScene(window(), root, m_t, m_pointer);
    ++m_framesDrawn;
    return root;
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
