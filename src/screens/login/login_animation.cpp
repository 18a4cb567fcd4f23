#include "login_animation.h"

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QRadialGradient>
#include <QSGClipNode>
#include <QSGGeometryNode>
#include <QSGImageNode>
#include <QSGOpacityNode>
#include <QSGTextureMaterial>
#include <QSGVertexColorMaterial>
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

// The small discs of the dots and the spiral: a fan at full colour out to
// half a pixel inside the rim, and a ring that fades to nothing half a pixel
// outside it, which gives the edge its antialiasing.
constexpr int discSegments = 12;
constexpr int discVertices = 1 + 2 * discSegments;
constexpr int discIndices = 3 * 3 * discSegments;

struct UnitCircle
{
    std::array<float, discSegments> cos {}, sin {};
    UnitCircle()
    {
        for (int i = 0; i < discSegments; ++i) {
            cos[size_t(i)] = float(std::cos(BrandScene::tau * i / discSegments));
            sin[size_t(i)] = float(std::sin(BrandScene::tau * i / discSegments));
        }
    }
};

QSGGeometry *discGeometry(int discs)
{
    auto *g = new QSGGeometry(QSGGeometry::defaultAttributes_ColoredPoint2D(), discs * discVertices,
        discs * discIndices, QSGGeometry::UnsignedShortType);
    g->setDrawingMode(QSGGeometry::DrawTriangles);
    g->setVertexDataPattern(QSGGeometry::StreamPattern);
    quint16 *ix = g->indexDataAsUShort();
    for (int d = 0; d < discs; ++d) {
        const int b = d * discVertices;
        for (int i = 0; i < discSegments; ++i) {
            const int next = (i + 1) % discSegments;
            const int in0 = b + 1 + i, in1 = b + 1 + next;
            const int out0 = b + 1 + discSegments + i, out1 = b + 1 + discSegments + next;
            for (int v : {b, in0, in1, in0, out0, in1, in1, out0, out1})
                *ix++ = quint16(v);
        }
    }
    return g;
}

void writeDisc(QSGGeometry::ColoredPoint2D *&v, const BrandScene::Disc &d, QColor colour)
{
    static const UnitCircle unit;
    const double a = std::clamp(d.opacity, 0.0, 1.0);
    const auto r = uchar(std::lround(colour.red() * a)), g = uchar(std::lround(colour.green() * a)),
               b = uchar(std::lround(colour.blue() * a)), alpha = uchar(std::lround(255 * a));
    const float x = float(d.centre.x()), y = float(d.centre.y());
    const float inner = float(std::max(0.0, d.radius - 0.5)), outer = float(d.radius + 0.5);
    (v++)->set(x, y, r, g, b, alpha);
    for (int i = 0; i < discSegments; ++i)
        (v++)->set(x + inner * unit.cos[size_t(i)], y + inner * unit.sin[size_t(i)], r, g, b, alpha);
    for (int i = 0; i < discSegments; ++i)
        (v++)->set(x + outer * unit.cos[size_t(i)], y + outer * unit.sin[size_t(i)], 0, 0, 0, 0);
}

QSGGeometryNode *discNode(int discs)
{
    auto *node = new QSGGeometryNode;
    node->setGeometry(discGeometry(discs));
    node->setMaterial(new QSGVertexColorMaterial);
    node->setFlags(QSGNode::OwnsGeometry | QSGNode::OwnsMaterial);
    return node;
}

// The panel's outline with its rounded corners, as triangles around its centre.
QSGGeometry *roundedOutline(QSizeF size)
{
    constexpr int perCorner = 8;
    const double w = size.width(), h = size.height(), r = std::min({cornerRadius, w / 2, h / 2});
    const std::array<QPointF, 4> centres {QPointF(w - r, r), QPointF(w - r, h - r), QPointF(r, h - r), QPointF(r, r)};
    std::vector<QPointF> rim;
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i <= perCorner; ++i) {
            const double angle = BrandScene::tau * (c - 1) / 4 + BrandScene::tau / 4 * i / perCorner;
            rim.push_back(centres[size_t(c)] + QPointF(std::cos(angle) * r, std::sin(angle) * r));
        }
    auto *g = new QSGGeometry(QSGGeometry::defaultAttributes_Point2D(), int(rim.size()) * 3);
    g->setDrawingMode(QSGGeometry::DrawTriangles);
    auto *v = g->vertexDataAsPoint2D();
    for (size_t i = 0; i < rim.size(); ++i) {
        const QPointF &a = rim[i], &b = rim[(i + 1) % rim.size()];
        (v++)->set(float(w / 2), float(h / 2));
        (v++)->set(float(a.x()), float(a.y()));
        (v++)->set(float(b.x()), float(b.y()));
    }
    return g;
}

// The scene's nodes, made once per size.
class BackdropNode : public QSGNode
{
public:
    QSize size;
    qreal dpr = 1;
    QSGGeometryNode *ambient = nullptr;
    double ambientReach = 0;
    QSGClipNode *square = nullptr; // the panel's rectangle
    QSGClipNode *round = nullptr;  // its rounded outline, for coins over a corner
    QSGGeometryNode *dots = nullptr;
    QSGImageNode *core = nullptr;
    QSGGeometryNode *particles = nullptr;
    std::array<QSGOpacityNode *, BrandScene::coinCount> coinOpacity {};
    std::array<QSGImageNode *, BrandScene::coinCount> coins {};
    std::array<QSizeF, BrandScene::coinCount> coinSizes {};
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

QSGImageNode *imageNode(QQuickWindow *w, const QImage &img, QQuickWindow::CreateTextureOptions options = {})
{
    QSGImageNode *node = w->createImageNode();
    node->setTexture(w->createTextureFromImage(img, options));
    node->setOwnsTexture(true);
    node->setFiltering(QSGTexture::Linear);
    node->setRect(QRectF(QPointF(0, 0), QSizeF(img.size()) / img.devicePixelRatio()));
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

    // The ambient glow: one texture, drawn only where it lies inside the
    // rounded outline (see placeAmbient).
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
    root->ambient = new QSGGeometryNode;
    {
        auto *g
            = new QSGGeometry(QSGGeometry::defaultAttributes_TexturedPoint2D(), 0, 0, QSGGeometry::UnsignedShortType);
        g->setDrawingMode(QSGGeometry::DrawTriangles);
        g->setVertexDataPattern(QSGGeometry::StreamPattern);
        g->setIndexDataPattern(QSGGeometry::StreamPattern);
        auto *m = new QSGTextureMaterial;
        m->setTexture(root->keep(win->createTextureFromImage(ambient)));
        m->setFiltering(QSGTexture::Linear);
        root->ambient->setGeometry(g);
        root->ambient->setMaterial(m);
        root->ambient->setFlags(QSGNode::OwnsGeometry | QSGNode::OwnsMaterial);
    }
    root->appendChildNode(root->ambient);

    // What else moves is kept inside the panel's rectangle; a coin over one
    // of the corners inside the rounded outline.
    auto *clip = new QSGClipNode;
    clip->setIsRectangular(true);
    clip->setClipRect(QRectF(0, 0, w, h));
    root->appendChildNode(clip);
    root->square = clip;
    root->round = new QSGClipNode;
    root->round->setGeometry(roundedOutline(size));
    root->round->setFlag(QSGNode::OwnsGeometry);
    root->round->setIsRectangular(false);
    root->round->setClipRect(QRectF(0, 0, w, h));
    root->appendChildNode(root->round);

    root->dots = discNode(BrandScene::dotCount);
    clip->appendChildNode(root->dots);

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
    root->core = imageNode(win, core, QQuickWindow::TextureCanUseAtlas);
    clip->appendChildNode(root->core);

    root->particles = discNode(BrandScene::armCount * BrandScene::armParticles);
    clip->appendChildNode(root->particles);

    const QFont font;
    for (int n = 0; n < BrandScene::coinCount; ++n) {
        const QImage img = coinImage(5 + 6 * BrandScene::hash(n, 8), dpr, font);
        auto *opacity = new QSGOpacityNode;
        auto *coin = imageNode(win, img, QQuickWindow::TextureCanUseAtlas);
        opacity->appendChildNode(coin);
        clip->appendChildNode(opacity);
        root->coinOpacity[size_t(n)] = opacity;
        root->coins[size_t(n)] = coin;
        root->coinSizes[size_t(n)] = QSizeF(img.size()) / dpr;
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
// and nothing is drawn where the glow is clear. The bands are 2 rows high
// along the rounded corners and 16 elsewhere.
void placeAmbient(BackdropNode *root, QPointF centre)
{
    const QSizeF size(root->size);
    const double h = size.height(), reach = root->ambientReach, c = cornerRadius;
    struct Quad
    {
        double x0, y0, x1, y1;
    };
    std::vector<Quad> quads;
    quads.reserve(64);
    for (double y = 0, y1 = 0; y < h; y = y1) {
        y1 = y + ((y < c || y >= h - c) ? 2 : 16);
        if (y < c)
            y1 = std::min(y1, c);
        else if (y < h - c)
            y1 = std::min(y1, h - c);
        y1 = std::min(y1, h);
        const auto [left, right] = insideSpan(y, y1, size);
        const double dy = std::max({centre.y() - y1, y - centre.y(), 0.0});
        if (dy < reach) {
            const double half = std::sqrt(reach * reach - dy * dy);
            const double x0 = std::max(left, centre.x() - half), x1 = std::min(right, centre.x() + half);
            if (x0 < x1)
                quads.push_back({x0, y, x1, y1});
        }
    }
    QSGGeometry *g = root->ambient->geometry();
    g->allocate(int(quads.size()) * 4, int(quads.size()) * 6);
    auto *v = g->vertexDataAsTexturedPoint2D();
    quint16 *ix = g->indexDataAsUShort();
    const double ox = centre.x() - reach, oy = centre.y() - reach, span = 2 * reach;
    for (size_t i = 0; i < quads.size(); ++i) {
        const Quad &q = quads[i];
        const auto tx = [&](double x) { return float((x - ox) / span); };
        const auto ty = [&](double y) { return float((y - oy) / span); };
        v[4 * i + 0].set(float(q.x0), float(q.y0), tx(q.x0), ty(q.y0));
        v[4 * i + 1].set(float(q.x1), float(q.y0), tx(q.x1), ty(q.y0));
        v[4 * i + 2].set(float(q.x0), float(q.y1), tx(q.x0), ty(q.y1));
        v[4 * i + 3].set(float(q.x1), float(q.y1), tx(q.x1), ty(q.y1));
        const auto b = quint16(4 * i);
        for (quint16 k : {b, quint16(b + 1), quint16(b + 2), quint16(b + 1), quint16(b + 3), quint16(b + 2)})
            *ix++ = k;
    }
    root->ambient->markDirty(QSGNode::DirtyGeometry);
}

// Moves the scene's nodes to where they stand at t.
void placeScene(BackdropNode *root, double t, std::optional<QPointF> pointer)
{
    const QSizeF size(root->size);

    placeAmbient(root, BrandScene::ambientCentre(t, size));

    auto *dots = root->dots->geometry()->vertexDataAsColoredPoint2D();
    const QColor white(Qt::white);
    for (int n = 0; n < BrandScene::dotCount; ++n)
        writeDisc(dots, insideOutline(BrandScene::dot(n, t, size), size), white);
    root->dots->markDirty(QSGNode::DirtyGeometry);

    root->core->setRect(QRectF(BrandScene::coreCentre(size, pointer) - QPointF(72, 72), QSizeF(144, 144)));

    const QColor pale = QColor::fromRgba(Scene::paleGold);
    const QColor gold = QColor::fromRgba(Scene::gold);
    auto *particles = root->particles->geometry()->vertexDataAsColoredPoint2D();
    for (int arm = 0; arm < BrandScene::armCount; ++arm)
        for (int j = 0; j < BrandScene::armParticles; ++j) {
            double l = 0;
            const auto d = BrandScene::particle(arm, j, t, size, pointer, &l);
            const QColor colour = QColor::fromRgbF(float(pale.redF() + (gold.redF() - pale.redF()) * l),
                float(pale.greenF() + (gold.greenF() - pale.greenF()) * l),
                float(pale.blueF() + (gold.blueF() - pale.blueF()) * l));
            writeDisc(particles, insideOutline(d, size), colour);
        }
    root->particles->markDirty(QSGNode::DirtyGeometry);

    for (int n = 0; n < BrandScene::coinCount; ++n) {
        const auto d = BrandScene::coin(n, t, size, pointer);
        const QSizeF s = root->coinSizes[size_t(n)];
        root->coinOpacity[size_t(n)]->setOpacity(std::clamp(d.opacity, 0.0, 1.0));
        const QRectF at(d.centre - QPointF(s.width() / 2, s.height() / 2), s);
        root->coins[size_t(n)]->setRect(at);
        QSGNode *opacity = root->coinOpacity[size_t(n)];
        QSGNode *within = overACorner(at, size) ? static_cast<QSGNode *>(root->round) : root->square;
        if (opacity->parent() != within) {
            opacity->parent()->removeChildNode(opacity);
            within->appendChildNode(opacity);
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
    placeScene(root, m_t, m_pointer);
    ++m_framesDrawn;
    return root;
}

// ---- the first frame

FirstFrameShown::FirstFrameShown(QQuickItem *parent) : QQuickItem(parent) { }

void FirstFrameShown::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change != ItemSceneChange || m_shown)
        return;
    QObject::disconnect(m_swap);
    if (!value.window)
        return;
    // The frame may be handed over on the render thread: the answer is
    // given on this one.
    m_swap = connect(
        value.window, &QQuickWindow::frameSwapped, this,
        [this] {
            if (m_shown)
                return;
            QObject::disconnect(m_swap);
            m_shown = true;
            Q_EMIT shownChanged();
        },
        Qt::QueuedConnection);
    value.window->update();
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
