// The palette written once (VARNEL_PALETTE): every colour has its light and its
// dark value, and App's property of that name, in C++ and in QML, reads the
// current theme's and follows the switch.
#include <QMetaProperty>
#include <QtTest>

#include "app_facade.h"
#include "palette.h"
#include "qml_harness.h"
#include "test_env.h"
#include "theme.h"

class PaletteTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void everyColourIsAnAppPropertyOfBothThemes();
    void qmlBindingsFollowTheTheme();
};

void PaletteTest::init() { appTheme().setMode(AppThemeNotifier::Mode::Light); }

void PaletteTest::cleanup() { appTheme().setMode(AppThemeNotifier::Mode::Light); }

// Each colour once, by a name App knows; one written with two values differs
// between the themes and tells themeChanged, one written once is constant.
void PaletteTest::everyColourIsAnAppPropertyOfBothThemes()
{
    const QMetaObject *meta = AppFacade::instance()->metaObject();
    const QMetaMethod themeChanged = QMetaMethod::fromSignal(&AppFacade::themeChanged);
    QVERIFY(std::size(Palette::entries) > 80);
    for (const Palette::Entry &e : Palette::entries) {
        const int index = meta->indexOfProperty(e.name);
        QVERIFY2(index >= 0, e.name);
        const QMetaProperty p = meta->property(index);
        QCOMPARE(p.metaType(), QMetaType::fromType<QColor>());
        if (e.same) {
            QVERIFY2(p.isConstant(), e.name);
        } else {
            QVERIFY2(e.shade.light != e.shade.dark, e.name); // else it is one colour, written once
            QVERIFY2(!p.isConstant() && p.notifySignal() == themeChanged, e.name);
        }
        for (const bool dark : {false, true}) {
            appTheme().setMode(dark ? AppThemeNotifier::Mode::Dark : AppThemeNotifier::Mode::Light);
            QCOMPARE(p.read(AppFacade::instance()).value<QColor>(), QColor::fromRgba(e.shade.in(dark)));
        }
        appTheme().setMode(AppThemeNotifier::Mode::Light);
    }
}

// A screen's binding to App.<name> gives the theme's colour, and the other
// theme's once the switch flips.
void PaletteTest::qmlBindingsFollowTheTheme()
{
    QString qml = QStringLiteral("Item {\n");
    for (const Palette::Entry &e : Palette::entries)
        qml += QStringLiteral("    property color c_%1: App.%1\n").arg(QLatin1String(e.name));
    qml += QStringLiteral("}\n");
    QmlHarness h;
    QObject *root = h.create(qml);
    QVERIFY(root);
    VERIFY_NO_QML_WARNINGS(h);
    for (const bool dark : {false, true, false}) {
        appTheme().setMode(dark ? AppThemeNotifier::Mode::Dark : AppThemeNotifier::Mode::Light);
        for (const Palette::Entry &e : Palette::entries) {
            const QColor shown = root->property(QByteArray("c_") + e.name).value<QColor>();
            QVERIFY2(shown == QColor::fromRgba(e.shade.in(dark)),
                qPrintable(QStringLiteral("%1 in the %2 theme: %3").arg(QLatin1String(e.name),
                    QLatin1String(dark ? "dark" : "light"), shown.name(QColor::HexArgb))));
        }
    }
    VERIFY_NO_QML_WARNINGS(h);
}

VARNEL_TEST_MAIN(PaletteTest)
#include "tst_palette.moc"
