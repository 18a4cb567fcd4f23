#include "software_look.h"

#include <QCoreApplication>
#include <QEvent>
#include <QQmlAbstractUrlInterceptor>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGNode>
#include <QVarLengthArray>

namespace {

class ElevationRedirect : public QQmlAbstractUrlInterceptor
{
public:
    QUrl intercept(const QUrl &url, DataType type) override
    {
        if (type == QmlFile && url.path().endsWith(QLatin1String("/QtQuick/Controls/Material/impl/ElevationEffect.qml")))
            return QUrl(QStringLiteral("qrc:/qt/qml/Varnel/look/SoftwareElevation.qml"));
        return url;
    }
};

// Gives the ripples of one window their places (software_look.h). An item
// without size or content of its own at the window's root: through it the
// window's nodes are reached.
//
// The ripple's parts are a plain group node holding transform nodes, each
// over an opacity node: a ground that fades in while the control is hovered,
// and a wave per press. The renderer places a node it is told of from the
// state it keeps of the node's parent, and keeps none of a plain group: a
// part the ripple adds, moves or fades is then placed at the window's origin.
// Once the ripple and its animations have changed their nodes for the frame,
// every group that shows such a part has its nearest placed ancestor marked
// as moved, so that the renderer places that ancestor's nodes again, from
// the top. A ripple that shows nothing is left alone: its parts are
// transparent wherever they stand. One under a faded or hidden ancestor is
// placed all the same: the renderer draws a part it is told of with the
// group's missing state, so neither its place nor its ancestor's fade, and
// a wave still growing under a menu that has just closed on its item would
// show at the window's corner, whole.
class RipplePlacer : public QQuickItem
{
public:
    explicit RipplePlacer(QQuickWindow *window) : QQuickItem(window->contentItem()), m_window(window)
    {
        setObjectName(QStringLiteral("ripplePlacer"));
        setFlag(ItemHasContents);
        // The animations of the ripples move their parts just before the
        // frame is drawn, each from a connection it makes when it starts,
        // which may be during the frame's synchronisation: the placing is
        // connected anew after it, so that it comes after all of them.
        connect(window, &QQuickWindow::afterSynchronizing, this, [this] {
            disconnect(m_placing);
            m_placing = connect(m_window, &QQuickWindow::beforeRendering, this, [this] { place(); }, Qt::DirectConnection);
        }, Qt::DirectConnection);
        // The nodes go with the scene graph; this item's is made anew with the next.
        connect(window, &QQuickWindow::sceneGraphInvalidated, this, [this] { m_node = nullptr; }, Qt::DirectConnection);
        connect(window, &QQuickWindow::sceneGraphInitialized, this, &QQuickItem::update, Qt::QueuedConnection);
        update();
    }

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *data) override
    {
        m_node = data->transformNode;
        return old;
    }

private:
    static bool showsPart(QSGNode *part)
    {
        const QSGNode *fade = part->firstChild();
        return fade && fade->type() == QSGNode::OpacityNodeType && static_cast<const QSGOpacityNode *>(fade)->opacity() > 0;
    }

    void place()
    {
        QSGNode *root = m_node;
        if (!root)
            return;
        while (root->parent())
            root = root->parent();
        QVarLengthArray<QSGNode *, 128> pending{root};
        while (!pending.isEmpty()) {
            QSGNode *node = pending.last();
            pending.removeLast();
            bool shows = false;
            for (QSGNode *child = node->firstChild(); child; child = child->nextSibling()) {
                if (node->type() == QSGNode::BasicNodeType && child->type() == QSGNode::TransformNodeType)
                    shows = shows || showsPart(child);
                pending.append(child);
            }
            if (!shows)
                continue;
            QSGNode *placed = node->parent();
            while (placed && placed->type() == QSGNode::BasicNodeType)
                placed = placed->parent();
            if (placed)
                placed->markDirty(QSGNode::DirtyMatrix);
        }
    }

    QQuickWindow *m_window;
    QSGNode *m_node = nullptr; // this item's transform node, set while the window synchronises
    QMetaObject::Connection m_placing;
};

// Gives every window of the process its placer when it is first shown.
class WindowWatch : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto *window = qobject_cast<QQuickWindow *>(watched)) {
                if (!window->contentItem()->findChild<QQuickItem *>(QStringLiteral("ripplePlacer"), Qt::FindDirectChildrenOnly))
                    new RipplePlacer(window);
            }
        }
        return false;
    }
};

} // namespace

namespace SoftwareLook {

bool active()
{
    return QQuickWindow::sceneGraphBackend() == QLatin1String("software")
        || qEnvironmentVariable("QT_QUICK_BACKEND").trimmed() == QLatin1String("software");
}

void install(QQmlEngine *engine)
{
    if (!active())
        return;
    static ElevationRedirect redirect;
    engine->addUrlInterceptor(&redirect);
    static WindowWatch *watch = [] {
        auto *w = new WindowWatch;
        w->setParent(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(w);
        return w;
    }();
    Q_UNUSED(watch);
}

} // namespace SoftwareLook
