// money, statusColor, isWide, waMeUrl, the colours and themes,
// the light/dark switch, openUrl's policy, the toast queue and the facade.
#include <QDirIterator>
#include <QQmlContext>
#include <QQuickItem>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <limits>

#include "app_facade.h"
#include "color_scheme.h"
#include "errors.h"
#include "installation.h"
#include "offline.h"
#include "qml_harness.h"
#include "user_input.h"
#include "account_records.h"
#include "json_util.h"
#include "url_launcher.h"
#include "test_env.h"
#include "theme.h"
#include "toast_queue.h"

// Checks the look and feedback layer of the program: money texts, palette and contrast, the stored
// light/dark choice, which links reach the system, and how toasts queue. Many tests call a free
// function and then its AppFacade counterpart, so that C++ and QML are held to the same answer.
// They share process-wide state (settings, theme, toast queue, link launcher), which init() puts
// back to a known start before each test and each data row. No link leaves the process, because
// init() swaps the launcher for a recorder that fills m_opened. A test that changes toast timing
// or installation settings has to restore them itself, since init() does not do so.
class ThemeTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this before every test function and again before every row of a data table, so
    // a row never sees the theme, settings or toasts left by the row before it.
    void init();
    void cleanup();

    // Qt Test pairs a slot with its table by name: money_data() fills the rows that money()
    // fetches. Rename both together, otherwise the test runs without its rows and QFETCH finds no
    // data.
    void money_data();
    void money();
    void moneyOfIntegers_data();
    void moneyOfIntegers();
    void signedMoney_data();
    void signedMoney();
    void statusColor_data();
    void statusColor();
    void focusRingColor_data();
    void focusRingColor();
    void isWide_data();
    void isWide();
    void phoneDigits_data();
    void phoneDigits();
    void waMeUrlEncodesTheMessage_data();
    void waMeUrlEncodesTheMessage();

    void coloursByBrightness();
    void roleColours_data();
    void roleColours();
    void openDarkColoursKeepTheirContrast_data();
    void openDarkColoursKeepTheirContrast();
    void textReadsOnItsGround_data();
    void textReadsOnItsGround();
    void solidButtonsStandOutOfTheirGround_data();
    void solidButtonsStandOutOfTheirGround();
    void screensWriteNoColoursOfTheirOwn();
    void themesFromTheSeed();
    void schemeGenerationMatchesTheMaterialBaseline();

    void themeLoad_data();
    void themeLoad();
    void themeToggleTellsAtOnceAndStores();

    void openUrlPolicy_data();
    void openUrlPolicy();
    void openUrlFailsOnNoUri();
    void openUrlOpensOwnFilesOnly();

    void toastsOneAfterAnother();
    void connectionFailuresToldOnce();
    void supportContactsAreSettingsOfTheInstallation();
    void facadeTakesAbsentValues();
    void fontsAreInstalled();

private:
    // The URLs handed to the launcher since init() or the last clear(), in order. The recorder
    // installed in init() appends to it; the openUrl tests read its size to tell a link that was
    // let through from one that was refused.
    QList<QUrl> m_opened;
};

void ThemeTest::init()
{
    m_opened.clear();
    // The recorder returns true, which tells the caller that the link was opened. It captures
    // this, so cleanup() must take it out again before the test object goes away.
    UrlLauncher::setForTesting([this](const QUrl &u) {
        m_opened << u;
        return true;
    });
    // An earlier run or test may have stored dark_mode; the theme tests count on the key being
    // absent at the start. sync() pushes the removal to the store before anything reads it.
    QSettings().clear();
    QSettings().sync();
    // Light is the starting point that roleColours() and themeLoad() rely on: the first reads its
    // light values without setting a mode, the second expects no change signal when light is
    // loaded.
    appTheme().setMode(AppThemeNotifier::Mode::Light);
    ToastQueue::instance()->resetForTesting();
}

void ThemeTest::cleanup() { UrlLauncher::setForTesting({}); }

void ThemeTest::money_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("text");
    // The Part's examples.
    QTest::newRow("zero") << 0.0 << "0,00 ₼";
    // Shows the whole format at once: a blank between groups of three, a comma before exactly two
    // decimals, then a blank and the manat sign.
    QTest::newRow("1 234.5") << 1234.5 << "1 234,50 ₼";
    QTest::newRow("-1 234 567.891") << -1234567.891 << "-1 234 567,89 ₼";
    // Rounding follows the double that is really stored, not the decimal as typed. The nearest
    // double to 999.995 is slightly more than that, so it goes up and carries into a new group of
    // thousands, while 2.675 is stored slightly below and stays at 2,67.
    QTest::newRow("999.995 lies above the tie") << 999.995 << "1 000,00 ₼";
    QTest::newRow("-123") << -123.0 << "-123,00 ₼";
    QTest::newRow("one million") << 1000000.0 << "1 000 000,00 ₼";
    // The sign comes from the amount before rounding. -0.004 is below zero and keeps its minus
    // although the digits become 0,00; the minus zero row further down is not below zero and gets
    // none.
    QTest::newRow("-0.004 keeps its sign") << -0.004 << "-0,00 ₼";
    // 0.125 is one eighth and exact in binary, so this is a true tie. Away from zero gives 0,13;
    // rounding half to even would give 0,12, so the row tells the two rules apart.
    QTest::newRow("0.125 is an exact tie: away from zero") << 0.125 << "0,13 ₼";
    QTest::newRow("-0.125 likewise") << -0.125 << "-0,13 ₼";
    QTest::newRow("2.675 lies below the tie") << 2.675 << "2,67 ₼";
    // The rounding of the exact binary value.
    QTest::newRow("8.875 exact tie") << 8.875 << "8,88 ₼";
    QTest::newRow("-8.875 exact tie") << -8.875 << "-8,88 ₼";
    QTest::newRow("0.375 exact tie") << 0.375 << "0,38 ₼";
    QTest::newRow("1.005 lies below") << 1.005 << "1,00 ₼";
    QTest::newRow("0.015 lies below") << 0.015 << "0,01 ₼";
    QTest::newRow("1.115 lies below") << 1.115 << "1,11 ₼";
    QTest::newRow("0.005 lies above") << 0.005 << "0,01 ₼";
    // The sum is 0.30000000000000004 in binary; the noise far behind the second decimal must not
    // show.
    QTest::newRow("0.1 + 0.2") << 0.1 + 0.2 << "0,30 ₼";
    QTest::newRow("minus zero") << -0.0 << "0,00 ₼";
    // Groups of three.
    QTest::newRow("999") << 999.0 << "999,00 ₼";
    QTest::newRow("1000") << 1000.0 << "1 000,00 ₼";
    QTest::newRow("123456") << 123456.0 << "123 456,00 ₼";
    // Six digits with a minus: the sign must not count as a digit in the grouping, or a blank
    // would appear straight after it.
    QTest::newRow("-123456") << -123456.0 << "-123 456,00 ₼";
    QTest::newRow("-1234") << -1234.0 << "-1 234,00 ₼";
    QTest::newRow("large") << 1234567890123.456 << "1 234 567 890 123,46 ₼";
    QTest::newRow("just below 1e21") << 9.99e20 << "999 000 000 000 000 000 000,00 ₼";
    // NaN has no digits to print, so a dash stands in for the whole text, without the currency
    // sign.
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << "—";
}

void ThemeTest::money()
{
    QFETCH(double, amount);
    QFETCH(QString, text);
    // The leading :: is needed throughout these tests: inside the class the plain name finds the
    // test slot of the same name and hides the free function.
    QCOMPARE(::money(amount), text);
}

void ThemeTest::signedMoney_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("text");
    // U+2212, the typographic minus. It looks much like the hyphen on the keyboard but is another
    // character, so it is spelled as an escape here and not typed.
    const QString minus = QStringLiteral("\u2212");
    QTest::newRow("above zero") << 12.5 << "+12,50 ₼";
    QTest::newRow("below zero") << -7.25 << minus + "7,25 ₼";
    QTest::newRow("thousands below zero") << -1300.0 << minus + "1 300,00 ₼";
    // As in money(), the sign is taken before rounding: -0.004 shows a minus before 0,00, whereas
    // both zeros show neither plus nor minus.
    QTest::newRow("below zero, rounds to zero") << -0.004 << minus + "0,00 ₼";
    QTest::newRow("zero") << 0.0 << "0,00 ₼";
    QTest::newRow("negative zero") << -0.0 << "0,00 ₼";
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << "—";
}

// The signed texts take the minus sign, never the hyphen-minus of money().
void ThemeTest::signedMoney()
{
    QFETCH(double, amount);
    QFETCH(QString, text);
    QCOMPARE(::signedMoney(amount), text);
    // Guards against an implementation that puts a sign in front of money()'s text without
    // removing the hyphen already there; -7.25 would then carry two signs.
    QVERIFY(!::signedMoney(amount).contains(u'-'));
    QCOMPARE(minusSign(), QStringLiteral("\u2212"));
}

void ThemeTest::moneyOfIntegers_data()
{
    QTest::addColumn<qint64>("amount");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << qint64(0) << "0,00 ₼";
    QTest::newRow("1234") << qint64(1234) << "1 234,00 ₼";
    QTest::newRow("-1000000") << qint64(-1000000) << "-1 000 000,00 ₼";
    // Doubles hold whole numbers exactly only up to 2^53. 9007199254740993 lies halfway between
    // two doubles and goes to the even one, 9007199254740992, so the text ends in 992. The row
    // pins that the integer overload converts to double first.
    QTest::newRow("2^53 + 1 goes through the real number")
        << qint64(9007199254740993) << "9 007 199 254 740 992,00 ₼";
}

void ThemeTest::moneyOfIntegers()
{
    QFETCH(qint64, amount);
    QFETCH(QString, text);
    QCOMPARE(::money(amount), text);
    QCOMPARE(::money(amount), ::money(double(amount)));
    // The int overload is tried only where the amount fits; the 2^53 + 1 row would be cut by the
    // cast and compare a different number.
    if (amount >= INT_MIN && amount <= INT_MAX)
        QCOMPARE(::money(int(amount)), text);
}

void ThemeTest::statusColor_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QRgb>("colour");
    QTest::newRow("active") << "active" << QRgb(0xFF16A34A);
    QTest::newRow("overdue") << "overdue" << QRgb(0xFFF87171);
    QTest::newRow("closed") << "closed" << QRgb(0xFF9E9E9E);
    QTest::newRow("extended") << "extended" << QRgb(0xFFFF9800);
    QTest::newRow("auctioned") << "auctioned" << QRgb(0xFF2196F3);
    QTest::newRow("pending") << "pending" << QRgb(0xFF607D8B);
    // The match is exact: a capital letter or a blank around the word makes it an unknown status,
    // which gets the same blue-grey as pending.
    QTest::newRow("capital first letter") << "Active" << QRgb(0xFF607D8B);
    QTest::newRow("blank around") << " active" << QRgb(0xFF607D8B);
    QTest::newRow("empty") << "" << QRgb(0xFF607D8B);
    QTest::newRow("absent") << QString() << QRgb(0xFF607D8B);
}

void ThemeTest::statusColor()
{
    QFETCH(QString, status);
    QFETCH(QRgb, colour);
    QCOMPARE(::statusColor(status).rgba(), colour);
    // A null QString is sent as an invalid QVariant, which is what QML's undefined or null arrives
    // as. The empty row still goes through as a real, empty string, so both ways of having no
    // status are covered.
    QCOMPARE(AppFacade::instance()->statusColor(status.isNull() ? QVariant() : QVariant(status)).rgba(), colour);
}

void ThemeTest::focusRingColor_data()
{
    QTest::addColumn<QColor>("fill");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QRgb>("ring");
    // The ring is amber by default and would vanish on an amber fill, so there it takes the
    // theme's text colour, which is the dark ink in light mode and the light ink in dark mode.
    const QRgb amber = 0xFFD97706, darkInk = 0xFF1F2430, lightInk = 0xFFE8E4DF;
    for (const bool dark : {false, true}) {
        const char *theme = dark ? "dark" : "light";
        // Round amber and what is near it, the text colour; round the rest, amber.
        QTest::addRow("amber, %s", theme) << QColor(amber) << dark << (dark ? lightInk : darkInk);
        QTest::addRow("dark amber, %s", theme) << QColor(0xFFB45309) << dark << (dark ? lightInk : darkInk);
        QTest::addRow("light amber, %s", theme) << QColor(0xFFFBBF24) << dark << (dark ? lightInk : darkInk);
        QTest::addRow("white card, %s", theme) << QColor(Qt::white) << dark << amber;
        QTest::addRow("dark card, %s", theme) << QColor(0xFF1E222A) << dark << amber;
        QTest::addRow("green, %s", theme) << QColor(0xFF16A34A) << dark << amber;
        // Amber with an alpha of 0x33 is mostly the ground beneath it, so it does not count as an
        // amber fill and keeps the amber ring. An invalid QColor, meaning no fill, is treated the
        // same way.
        QTest::addRow("see-through amber, %s", theme) << QColor::fromRgba(0x33D97706) << dark << amber;
        QTest::addRow("none, %s", theme) << QColor() << dark << amber;
    }
}

void ThemeTest::focusRingColor()
{
    QFETCH(QColor, fill);
    QFETCH(bool, dark);
    QFETCH(QRgb, ring);
    QCOMPARE(::focusRingColor(fill, dark).rgba(), ring);
    QCOMPARE(AppFacade::instance()->focusRingColor(fill, dark).rgba(), ring);
}

void ThemeTest::isWide_data()
{
    QTest::addColumn<QVariant>("width");
    QTest::addColumn<bool>("wide");
    // The limit belongs to the wide side: 820 is wide, 819.9 is not. NaN compares false with any
    // number and so ends up narrow.
    QTest::newRow("820") << QVariant(820.0) << true;
    QTest::newRow("819.9") << QVariant(819.9) << false;
    QTest::newRow("1280") << QVariant(1280) << true;
    QTest::newRow("0") << QVariant(0) << false;
    QTest::newRow("NaN") << QVariant(std::numeric_limits<double>::quiet_NaN()) << false;
    QTest::newRow("undefined") << QVariant() << false;
}

void ThemeTest::isWide()
{
    QFETCH(QVariant, width);
    QFETCH(bool, wide);
    QCOMPARE(AppFacade::instance()->isWide(width), wide);
    if (width.isValid())
        QCOMPARE(::isWide(width.toDouble()), wide);
}

void ThemeTest::phoneDigits_data()
{
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("digits");
    QTest::newRow("plus, 994 and blanks") << "+994 50 123 45 67"
                                          << "994501234567";
    // The national 0 is replaced by the country code: 0501234567 loses its 0, leaving nine digits,
    // and gets 994 in front. The international 00 is dropped in the same spirit, leaving
    // 994501234567 as it is.
    QTest::newRow("local with 0") << "050 123 45 67"
                                  << "994501234567";
    QTest::newRow("00 and 994") << "00994501234567"
                                << "994501234567";
    QTest::newRow("nine digits") << "501234567"
                                 << "994501234567";
    // Only a number that can be recognised is completed. Five or eight digits with no leading 0
    // could be anything, so they come back unchanged.
    QTest::newRow("five digits") << "12345"
                                 << "12345";
    QTest::newRow("letters, brackets, blanks") << "tel (050) 123-45-67 ext"
                                               << "994501234567";
    QTest::newRow("already 994") << "994501234567"
                                 << "994501234567";
    QTest::newRow("eight digits") << "12345678"
                                  << "12345678";
    // Both prefixes in turn: without the 00 the rest is 501234567, nine digits, which is then
    // handled like a local number and gets 994.
    QTest::newRow("00 then local 0") << "00501234567"
                                     << "994501234567";
    QTest::newRow("empty") << ""
                           << "";
    // An edge of the leading 0 rule: the 0 goes, nothing remains, and the country code stands
    // alone.
    QTest::newRow("only 0") << "0"
                            << "994";
}

void ThemeTest::phoneDigits()
{
    QFETCH(QString, phone);
    QFETCH(QString, digits);
    QCOMPARE(::phoneDigits(phone), digits);
    // The link takes its number through the same cleaning, so every phone row also checks the
    // address; the message is a single letter that needs no encoding.
    QCOMPARE(
        ::waMeUrl(phone, QStringLiteral("x")), QStringLiteral("https://wa.me/") + digits + QStringLiteral("?text=x"));
}

void ThemeTest::waMeUrlEncodesTheMessage_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("encoded");
    QTest::newRow("blanks") << "Salam dost"
                            << "Salam%20dost";
    // Each byte of the UTF-8 form becomes its own %XX: Ə is the two bytes C6 8F and so %C6%8F. The
    // comma is encoded too, although many URL encoders leave it alone.
    QTest::newRow("Azerbaijani letters as UTF-8") << "Əli, ödəniş günü"
                                                  << "%C6%8Fli%2C%20%C3%B6d%C9%99ni%C5%9F%20g%C3%BCn%C3%BC";
    QTest::newRow("manat sign") << "1 234,50 ₼"
                                << "1%20234%2C50%20%E2%82%BC";
    // The marks left as they are, - _ . ! ~ * ' ( ), are those that JavaScript's
    // encodeURIComponent leaves.
    QTest::newRow("unreserved marks stay") << "a-b_c.d!e~f*g'h(i)j"
                                           << "a-b_c.d!e~f*g'h(i)j";
    // A bare & or # in the message would end the text parameter early, and a bare + may be read as
    // a blank, so all of these must be encoded.
    QTest::newRow("reserved are encoded") << "&=?/#+:;@$,"
                                          << "%26%3D%3F%2F%23%2B%3A%3B%40%24%2C";
    QTest::newRow("line break") << "a\nb"
                                << "a%0Ab";
    QTest::newRow("empty") << ""
                           << "";
}

void ThemeTest::waMeUrlEncodesTheMessage()
{
    QFETCH(QString, message);
    QFETCH(QString, encoded);
    const QString url = ::waMeUrl(QStringLiteral("050 123 45 67"), message);
    QCOMPARE(url, QStringLiteral("https://wa.me/994501234567?text=") + encoded);
    QVERIFY(url.startsWith(QLatin1String("https://")));
    QCOMPARE(AppFacade::instance()->waMeUrl(QStringLiteral("050 123 45 67"), message), url);
}

void ThemeTest::coloursByBrightness()
{
    QCOMPARE(textColor(true).rgba(), 0xFFE8E4DFu);
    QCOMPARE(textColor(false).rgba(), 0xFF1F2430u);
    QCOMPARE(subtextColor(true).rgba(), 0xFF9CA3AFu);
    // The light subtext is black at 60 percent and not a fixed grey, so its red channel is 0 and
    // its strength is in the alpha; on white each channel comes out at 0.4.
    QCOMPARE(subtextColor(false).red(), 0);
    QCOMPARE(subtextColor(false).alphaF(), 0.6f); // 4.5:1 on the warm page
    QCOMPARE(cardColor(true).rgba(), 0xFF1E222Au);
    QCOMPARE(cardColor(false).rgba(), 0xFFFFFFFFu);
    QCOMPARE(surfaceColor(true).rgba(), 0xFF15181Eu);
    QCOMPARE(surfaceColor(false).rgba(), 0xFFF1ECE3u);

    // Without an argument the colour functions follow the current theme. Both modes are set in
    // turn, so a function that ignored the theme would fail one of the two halves.
    appTheme().setMode(AppThemeNotifier::Mode::Dark);
    QCOMPARE(textColor(), textColor(true));
    QCOMPARE(AppFacade::instance()->cardColor(), cardColor(true));
    appTheme().setMode(AppThemeNotifier::Mode::Light);
    QCOMPARE(surfaceColor(), surfaceColor(false));
    QCOMPARE(AppFacade::instance()->subtextColor(), subtextColor(false));
}

namespace {

// Reads a palette colour by its property name. A name the facade does not have gives an invalid
// QColor, which reads as opaque black in the arithmetic below and could pass a contrast check on a
// light ground; callers that take names from a table check indexOfProperty() first.
QColor facadeColour(const char *role)
{
    const QVariant v = AppFacade::instance()->property(role);
    return v.value<QColor>();
}

// WCAG's relative luminance and contrast ratio, of opaque colours.
double luminance(const QColor &c)
{
    // Undoes the sRGB gamma. Channel values are not proportional to light, and the weights in the
    // next line hold only for linear light.
    auto lin = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
}
// The order of the two colours does not matter, as the lighter is always put on top of the
// fraction. The result runs from 1 for equal colours to 21 for black on white, (1 + 0.05) / (0 +
// 0.05).
double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
// A colour with opacity laid over an opaque ground.
QColor over(const QColor &top, const QColor &ground)
{
    // Plain source-over blending: black at alpha 0.6 over white gives 0.4 in each channel. The
    // ground's own alpha is not looked at, so it must be opaque; the result is opaque and can
    // serve as the ground of the next layer.
    const double a = top.alphaF();
    return QColor::fromRgbF(top.redF() * a + ground.redF() * (1 - a), top.greenF() * a + ground.greenF() * (1 - a),
        top.blueF() * a + ground.blueF() * (1 - a));
}

// Texts of a screen's row whose colour is not named here: the row drawn in
// the current theme with an entry as its state makes it, the colour read back
// from the text. Named "<row type>.<text>:<entry>".
struct DrawnText
{
    QString row;
    QVariant entry;
};
// The keys do two jobs: they stand in the text column of textReadsOnItsGround_data() and are taken
// apart by drawnColour(). The map is built on the first call and kept. Entries go through
// Accounts::movementRow(), so the row gets the shape that function makes and not a hand-written
// imitation.
const QMap<QByteArray, DrawnText> &drawnTexts()
{
    static const QMap<QByteArray, DrawnText> texts {
        {"AccountJournalRow.journalAmount:in",
            {QStringLiteral("AccountJournalRow"),
                QVariant::fromValue(Accounts::movementRow(Json::parse(R"({"direction":"in","amount":1})")))}},
        {"AccountJournalRow.journalAmount:out",
            {QStringLiteral("AccountJournalRow"),
                QVariant::fromValue(Accounts::movementRow(Json::parse(R"({"direction":"out","amount":1})")))}},
    };
    return texts;
}

// Builds the row in a QML harness and asks the text item for its colour. An invalid colour is
// returned if the row can't be created, the item isn't found or QML gave any warning, so the
// caller has just one thing to check.
QColor drawnColour(const QByteArray &text)
{
    const DrawnText drawn = drawnTexts().value(text);
    QmlHarness h;
    // Set before the row is created, because the binding "entry: drawnEntry" is evaluated during
    // creation and would otherwise meet an unknown name.
    h.engine().rootContext()->setContextProperty(QStringLiteral("drawnEntry"), drawn.entry);
    if (!h.create(drawn.row + QStringLiteral(" { entry: drawnEntry }")))
        return {};
    // Takes what lies between the dot and the colon. In "AccountJournalRow.journalAmount:in" the
    // dot is at 17 and the colon at 31, so 13 characters from 18 on give "journalAmount".
    const QString name = QString::fromLatin1(text.mid(text.indexOf('.') + 1, text.indexOf(':') - text.indexOf('.') - 1));
    QQuickItem *label = Ui::item(h.window(), name);
    return label && h.warnings().isEmpty() ? label->property("color").value<QColor>() : QColor();
}

} // namespace

void ThemeTest::roleColours_data()
{
    QTest::addColumn<QByteArray>("role");
    QTest::addColumn<uint>("light");
    QTest::addColumn<uint>("dark");
    // Colours the screens' looks give; a single value is the same in both themes.
    const auto row
        = [](const char *role, uint light, uint dark) { QTest::newRow(role) << QByteArray(role) << light << dark; };
    // Values are 0xAARRGGBB. The role is both the row's name in the test output and the facade
    // property that is read.
    row("alertRed", 0xFFF87171, 0xFFF87171);
    row("dangerRed", 0xFFDC2626, 0xFFDC2626);
    row("warningAmber", 0xFFD97706, 0xFFD97706);
    row("successGreen", 0xFF16A34A, 0xFF16A34A);
    row("errorRed", 0xFFF87171, 0xFFF87171);
    row("signInRed", 0xFFEF4444, 0xFFEF4444);
    row("darkAmber", 0xFFB45309, 0xFFB45309);
    row("cameraStage", 0xFF111111, 0xFF111111);
    row("grey", 0xFF9E9E9E, 0xFF9E9E9E);
    row("onFilled", 0xFFFFFFFF, 0xFFFFFFFF);
    row("supportSurface", 0xFFFFFFFF, 0xFFFFFFFF);
    row("barrier", 0x8A000000, 0x8A000000);
    row("errorBoxBackground", 0x1AF87171, 0x1AF87171);
    row("lateRowTint", 0x0ADC2626, 0x0ADC2626);
    row("lateHeadTint", 0x14DC2626, 0x14DC2626);
    row("signInBackground", 0xFFEDEEF1, 0xFF15181E);
    row("errorBoxText", 0xFFB91C1C, 0xFFFCA5A5);
    row("tableHeadTint", 0xFFFFF8E1, 0xFF2A2520);
    row("paidRowTint", 0xFFE8F5E9, 0xFF1A2E1A);
    row("navChosenBox", 0xFF1F2430, 0xFF5C4218);
    row("navChosenIcon", 0xFFFBBF24, 0xFFFFFFFF);
    row("navChosenLabel", 0xFF1F2430, 0xFFFFFFFF);
    row("solidButton", 0xFF1F2430, 0xFFD97706);
    row("faintText", 0x73000000, 0x8AFFFFFF);
}

void ThemeTest::roleColours()
{
    QFETCH(QByteArray, role);
    QFETCH(uint, light);
    QFETCH(uint, dark);
    // Without this check a misspelt role would only show up as a puzzling colour mismatch, because
    // a missing property reads as opaque black.
    QVERIFY2(AppFacade::instance()->metaObject()->indexOfProperty(role) >= 0, role.constData());
    QCOMPARE(facadeColour(role).rgba(), light);
    // The light value was read in the mode that init() set. The same property must give the dark
    // value right after the switch, so it may not keep an earlier result.
    appTheme().setMode(AppThemeNotifier::Mode::Dark);
    QCOMPARE(facadeColour(role).rgba(), dark);
}

void ThemeTest::openDarkColoursKeepTheirContrast_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("tint");   // laid over the ground; empty for none
    QTest::addColumn<QByteArray>("ground"); // opaque
    QTest::addColumn<bool>("dark");
    QTest::newRow("Ödənilib on a paid row")
        << QByteArray("paidText") << QByteArray() << QByteArray("paidRowTint") << true;
    QTest::newRow("Ödənilib on a card") << QByteArray("paidText") << QByteArray() << QByteArray("cardColor") << true;
    QTest::newRow("Dəbbə pulu on a card")
        << QByteArray("penaltyText") << QByteArray() << QByteArray("cardColor") << true;
    // A customer's account page: its movements' amounts.
    QTest::newRow("account page's money in on a card")
        << QByteArray("accountInGreen") << QByteArray() << QByteArray("cardColor") << true;
    QTest::newRow("account page's money out on a card")
        << QByteArray("accountOutRed") << QByteArray() << QByteArray("cardColor") << true;
    QTest::newRow("sign-in error, dark") << QByteArray("errorBoxText") << QByteArray("errorBoxBackground")
                                         << QByteArray("cardColor") << true;
    QTest::newRow("sign-in error, light")
        << QByteArray("errorBoxText") << QByteArray("errorBoxBackground") << QByteArray("cardColor") << false;
    QTest::newRow("support caption, dark")
        << QByteArray("supportCaption") << QByteArray() << QByteArray("warmBackground") << true;
}

// Also called directly by textReadsOnItsGround(). QFETCH looks the columns up by name in the table
// that is running, so both tables must keep the columns text, tint, ground and dark.
void ThemeTest::openDarkColoursKeepTheirContrast()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, tint);
    QFETCH(QByteArray, ground);
    QFETCH(bool, dark);
    appTheme().setMode(dark ? AppThemeNotifier::Mode::Dark : AppThemeNotifier::Mode::Light);
    QColor under = facadeColour(ground);
    // over() and contrast() are only right on an opaque ground; a see-through role listed as
    // ground would give a meaningless ratio, so it stops here.
    QCOMPARE(under.alpha(), 255);
    if (!tint.isEmpty())
        under = over(facadeColour(tint), under);
    // Layers go on from the bottom up: the tint has already been laid on the ground, then the
    // text, which may itself be see-through, is blended onto the result. The ratio compares what
    // the eye sees, not the raw palette values.
    const double ratio = contrast(over(facadeColour(text), under), under);
    QVERIFY2(ratio >= 4.5, qPrintable(QString::number(ratio)));
}

// Every text colour of the palette on every ground the screens lay it on
// (a tint laid over the card or page), at least 4.5:1 in both themes.
void ThemeTest::textReadsOnItsGround_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("tint");   // laid over the ground; empty for none
    QTest::addColumn<QByteArray>("ground"); // opaque
    QTest::addColumn<bool>("dark");
    struct Pair {
        const char *text, *tint, *ground;
    };
    const Pair pairs[] = {
        {"textColor", "", "cardColor"},
        {"textColor", "", "surfaceColor"},
        {"textColor", "", "pageBackground"},
        {"subtextColor", "", "cardColor"},
        {"subtextColor", "", "surfaceColor"},
        {"subtextColor", "", "pageBackground"},
        // The branch codes, the search's counts, the active chips.
        {"amberText", "amberTint", "cardColor"},
        {"amberText", "amberTint", "pageBackground"},
        {"amberText", "amberBadgeTint", "cardColor"},
        {"paidText", "", "paidRowTint"},
        {"paidText", "", "cardColor"},
        {"penaltyText", "", "cardColor"},
        {"errorBoxText", "errorBoxBackground", "cardColor"},
        // Money in and out: the cash desk's figures and movements.
        {"moneyInGreen", "", "cardColor"},
        {"moneyOutRed", "", "cardColor"},
        // The amounts of the deposits' and the personal accounts' journals, on their card.
        {"AccountJournalRow.journalAmount:in", "", "cardColor"},
        {"AccountJournalRow.journalAmount:out", "", "cardColor"},
        {"navChosenLabel", "", "cardColor"},
        {"appBarForeground", "", "appBarBackground"},
    };
    // Each pair is run in both themes, so a colour added to the list needs only one line. The part
    // " over " is left out of the name when there is no tint: "amberText on amberTint over
    // cardColor, dark" but "textColor on cardColor, dark".
    for (const bool dark : {false, true}) {
        for (const Pair &p : pairs) {
            QTest::addRow("%s on %s%s%s, %s", p.text, p.tint, *p.tint ? " over " : "", p.ground,
                dark ? "dark" : "light")
                << QByteArray(p.text) << QByteArray(p.tint) << QByteArray(p.ground) << dark;
        }
    }
}

void ThemeTest::textReadsOnItsGround()
{
    QFETCH(QByteArray, text);
    // A text is either a palette role, measured by the shared check, or a key of drawnTexts(),
    // whose colour is known only once its row is drawn.
    if (!drawnTexts().contains(text)) {
        QVERIFY2(AppFacade::instance()->metaObject()->indexOfProperty(text) >= 0, text.constData());
        openDarkColoursKeepTheirContrast();
        return;
    }
    QFETCH(QByteArray, ground);
    QFETCH(bool, dark);
    // The theme must be set before drawnColour(), which draws the row in whatever theme is
    // current. No tint is laid in this branch, so the pairs for drawn texts leave that column
    // empty.
    appTheme().setMode(dark ? AppThemeNotifier::Mode::Dark : AppThemeNotifier::Mode::Light);
    const QColor colour = drawnColour(text);
    QVERIFY2(colour.isValid(), text.constData());
    const QColor under = facadeColour(ground);
    const double ratio = contrast(over(colour, under), under);
    QVERIFY2(ratio >= 4.5, qPrintable(QString::number(ratio)));
}

void ThemeTest::solidButtonsStandOutOfTheirGround_data()
{
    QTest::addColumn<QByteArray>("ground");
    QTest::addColumn<bool>("dark");
    for (const bool dark : {false, true}) {
        for (const char *ground : {"cardColor", "surfaceColor"})
            QTest::addRow("%s, %s", ground, dark ? "dark" : "light") << QByteArray(ground) << dark;
    }
}

// A solid button (a sheet's "Yadda saxla", a page's floating button) stands
// out of the sheet or page under it, at least 3:1, in both themes; and its
// white label reads on it.
void ThemeTest::solidButtonsStandOutOfTheirGround()
{
    QFETCH(QByteArray, ground);
    QFETCH(bool, dark);
    appTheme().setMode(dark ? AppThemeNotifier::Mode::Dark : AppThemeNotifier::Mode::Light);
    const QColor fill = facadeColour("solidButton");
    QCOMPARE(fill.alpha(), 255);
    const double ratio = contrast(fill, facadeColour(ground));
    QVERIFY2(ratio >= 3, qPrintable(QString::number(ratio)));
    // The bound is 3 and not the 4.5 used for running text: white on the dark theme's amber
    // 0xFFD97706 comes to about 3.2. A lighter amber for the button would soon break this.
    QVERIFY(contrast(facadeColour("onFilled"), fill) >= 3);
}

// Every colour of a screen or a widget comes from the App palette: no colour
// literal (#rrggbb, a colour name other than transparent, Qt.rgba of numbers)
// in their QML files.
void ThemeTest::screensWriteNoColoursOfTheirOwn()
{
    // Takes both ways of writing a hex colour, "#" with 3 to 8 digits and 0x with 6 to 8; shorter
    // 0x numbers are left alone.
    static const QRegularExpression hex(QStringLiteral(R"((#[0-9A-Fa-f]{3,8}\b|\b0x[0-9A-Fa-f]{6,8}\b))"));
    // Only a call whose first argument starts with a digit, a sign or a dot is caught. Qt.rgba()
    // on the parts of a palette colour, to change its opacity for instance, stays allowed.
    static const QRegularExpression numeric(QStringLiteral(R"(\bQt\.(rgba|rgb|hsla|hsva|hsl|hsv)\(\s*[-0-9.])"));
    // The raw string has its own delimiter because the pattern contains a closing bracket followed
    // by a quote, which would end a plain R"( ) string.
    static const QRegularExpression literal(QStringLiteral(R"re("([A-Za-z]+)")re"));
    static const QRegularExpression colourSetting(
        QStringLiteral(R"re(\b(color|Color|accent|foreground|background|primary)\b[\w.]*\s*:)re"));
    QStringList found;
    int files = 0;
    for (const char *folder : {"/src/screens", "/src/widgets"}) {
        QDirIterator it(QStringLiteral(VARNEL_SOURCE_DIR) + QLatin1String(folder), {QStringLiteral("*.qml")},
            QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            ++files;
            const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
            for (qsizetype i = 0; i < lines.size(); ++i) {
                const QString &line = lines[i];
                bool bad = hex.match(line).hasMatch() || numeric.match(line).hasMatch();
                // A colour name counts where a colour is set (a key such as
                // tone === "red" is no colour).
                for (auto m = literal.globalMatch(line); m.hasNext() && !bad && colourSetting.match(line).hasMatch();) {
                    const QString word = m.next().captured(1);
                    bad = word != QLatin1String("transparent") && QColor::isValidColorName(word);
                }
                if (bad)
                    found << QStringLiteral("%1:%2: %3").arg(path).arg(i + 1).arg(line.trimmed());
            }
        }
    }
    // A wrong folder would find no files, hence no colours, and the test would pass without having
    // looked at anything. The lower bound rules that out.
    QVERIFY(files > 20);
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
}

void ThemeTest::themesFromTheSeed()
{
    const ThemeData &l = lightTheme();
    const ThemeData &d = darkTheme();
    QVERIFY(!l.scheme.dark);
    QVERIFY(d.scheme.dark);
    QCOMPARE(l.scheme.surface.rgba(), 0xFFF1ECE3u);
    QCOMPARE(l.pageBackground.rgba(), 0xFFF1ECE3u);
    QCOMPARE(d.scheme.surface.rgba(), 0xFF15181Eu);
    QCOMPARE(d.pageBackground.rgba(), 0xFF15181Eu);
    QCOMPARE(d.appBarBackground.rgba(), 0xFF1A1D24u);
    QCOMPARE(d.appBarForeground.rgba(), 0xFFE8E4DFu);

    // The roles are tones of the seed's palettes: amber hue, the right lightness.
    const Hct::Color seed = Hct::fromArgb(0xFFD97706);
    // Only the hue is compared here, with 6 degrees of play, since a tone of a palette differs
    // from its seed in lightness and often in chroma. The plain difference is enough because amber
    // lies far from the point where hues wrap from 360 to 0.
    for (const QColor &c : {l.scheme.primary, l.scheme.primaryContainer, d.scheme.primary, d.scheme.primaryContainer}) {
        const Hct::Color h = Hct::fromArgb(c.rgba());
        QVERIFY2(std::abs(h.hue - seed.hue) < 6.0, qPrintable(c.name()));
    }
    // L* runs from 0, black, to 100, white. The light scheme takes primary at tone 40 and the dark
    // one at 80, with onSurface at 10 and 90; the margin of 1 allows for rounding to 8-bit
    // channels.
    QVERIFY(std::abs(Hct::lstarFromArgb(l.scheme.primary.rgba()) - 40) < 1.0);
    QVERIFY(std::abs(Hct::lstarFromArgb(d.scheme.primary.rgba()) - 80) < 1.0);
    QVERIFY(std::abs(Hct::lstarFromArgb(l.scheme.onSurface.rgba()) - 10) < 1.0);
    QVERIFY(std::abs(Hct::lstarFromArgb(d.scheme.onSurface.rgba()) - 90) < 1.0);
    QCOMPARE(l.scheme.onPrimary.rgba(), 0xFFFFFFFFu);
    // The error palette is red whatever the seed.
    QVERIFY(l.scheme.error.red() > 150 && l.scheme.error.green() < 80);
    // The same every time.
    QCOMPARE(ColorScheme::fromSeed(0xFFD97706, false), ColorScheme::fromSeed(0xFFD97706, false));
}

void ThemeTest::schemeGenerationMatchesTheMaterialBaseline()
{
    // The Material 3 baseline scheme is the one generated from 0xFF6750A4.
    const ColorScheme l = ColorScheme::fromSeed(0xFF6750A4, false);
    const ColorScheme d = ColorScheme::fromSeed(0xFF6750A4, true);
    // Each channel may be off by 2, as the colour conversions end in rounding and small numeric
    // differences are not errors. The alpha is not compared.
    auto close = [](const QColor &c, QRgb expected) {
        const QColor e = QColor::fromRgba(expected);
        return std::abs(c.red() - e.red()) <= 2 && std::abs(c.green() - e.green()) <= 2
            && std::abs(c.blue() - e.blue()) <= 2;
    };
    const struct
    {
        const char *role;
        QColor value;
        QRgb expected;
    } cases[] = {
        {"primary", l.primary, 0xFF6750A4},
        {"primaryContainer", l.primaryContainer, 0xFFEADDFF},
        {"onPrimaryContainer", l.onPrimaryContainer, 0xFF21005D},
        {"secondary", l.secondary, 0xFF625B71},
        {"secondaryContainer", l.secondaryContainer, 0xFFE8DEF8},
        {"tertiary", l.tertiary, 0xFF7D5260},
        {"error", l.error, 0xFFBA1A1A}, // the generated error palette (the design kit shows B3261E)
        {"surface", l.surface, 0xFFFFFBFE},
        {"onSurface", l.onSurface, 0xFF1C1B1F},
        {"surfaceVariant", l.surfaceVariant, 0xFFE7E0EC},
        {"onSurfaceVariant", l.onSurfaceVariant, 0xFF49454F},
        {"outline", l.outline, 0xFF79747E},
        {"dark primary", d.primary, 0xFFD0BCFF},
        {"dark onPrimary", d.onPrimary, 0xFF381E72},
        {"dark surface", d.surface, 0xFF1C1B1F},
        {"dark onSurface", d.onSurface, 0xFFE6E1E5},
    };
    for (const auto &c : cases)
        QVERIFY2(close(c.value, c.expected),
            qPrintable(QStringLiteral("%1: %2 instead of %3")
                           .arg(QLatin1String(c.role), c.value.name(), QColor::fromRgba(c.expected).name())));
}

void ThemeTest::themeLoad_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("dark");
    QTest::newRow("absent") << QVariant() << false;
    QTest::newRow("true") << QVariant(true) << true;
    QTest::newRow("false") << QVariant(false) << false;
    // Only a stored true turns the theme dark. A 1 or a "yes", which a loose conversion to bool
    // would accept, must count as light.
    QTest::newRow("a number") << QVariant(1) << false;
    QTest::newRow("another text") << QVariant(QStringLiteral("yes")) << false;
}

void ThemeTest::themeLoad()
{
    QFETCH(QVariant, stored);
    QFETCH(bool, dark);
    // For the absent row nothing is written, and init() has emptied the settings, so load() meets
    // a missing key.
    if (stored.isValid()) {
        QSettings s;
        s.setValue(QStringLiteral("dark_mode"), stored);
        s.sync();
    }
    // Both spies exist before load() so that no signal is missed. The facade must pass the change
    // on just as often as the notifier tells it, or bindings in QML would lag behind or be
    // evaluated twice.
    QSignalSpy told(&appTheme(), &AppThemeNotifier::changed);
    QSignalSpy facadeTold(AppFacade::instance(), &AppFacade::themeChanged);
    await(appTheme().load());
    QCOMPARE(appTheme().isDark(), dark);
    QCOMPARE(appTheme().mode(), dark ? AppThemeNotifier::Mode::Dark : AppThemeNotifier::Mode::Light);
    QCOMPARE(told.size(), dark ? 1 : 0); // it starts light
    QCOMPARE(facadeTold.size(), told.size());
    QCOMPARE(AppFacade::instance()->dark(), dark);
    QCOMPARE(AppFacade::instance()->pageBackground().rgba(), dark ? 0xFF15181Eu : 0xFFF1ECE3u);
}

void ThemeTest::themeToggleTellsAtOnceAndStores()
{
    QSignalSpy told(&appTheme(), &AppThemeNotifier::changed);
    // Both flags start with the value that fails the checks below, so the test can't pass if the
    // slot never ran.
    bool darkWhenTold = false;
    bool storedWhenTold = true;
    auto c = connect(&appTheme(), &AppThemeNotifier::changed, this, [&] {
        darkWhenTold = appTheme().isDark();
        storedWhenTold = QSettings().contains(QStringLiteral("dark_mode"));
    });
    await(appTheme().toggle());
    // The slot holds references to local variables while its context object outlives this
    // function. Cutting the connection also keeps the second toggle from overwriting the flags.
    disconnect(c);
    QCOMPARE(told.size(), 1);
    QVERIFY(darkWhenTold);
    QVERIFY(!storedWhenTold); // told before the write
    QVERIFY(appTheme().isDark());
    QSettings s;
    QCOMPARE(s.value(QStringLiteral("dark_mode")).toBool(), true);

    await(appTheme().toggle());
    QCOMPARE(told.size(), 2);
    QVERIFY(!appTheme().isDark());
    QSettings s2;
    // Read as text and not as a bool: a removed key would also give false through toBool(), but
    // only a written one gives "false". Going back to light has to be stored, not just forgotten.
    QCOMPARE(s2.value(QStringLiteral("dark_mode")).toString(), QStringLiteral("false"));

    // The facade's theme button does the same.
    AppFacade::instance()->toggleTheme();
    QVERIFY(appTheme().isDark());
    QCOMPARE(QSettings().value(QStringLiteral("dark_mode")).toBool(), true);
    // A later load reads it back.
    appTheme().setMode(AppThemeNotifier::Mode::Light);
    // setMode() changes only the running theme and leaves the stored value alone; load() therefore
    // finds the dark setting from the toggle before and returns to it.
    await(appTheme().load());
    QVERIFY(appTheme().isDark());
}

void ThemeTest::openUrlPolicy_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("handedOver");
    // Two kinds of link are let through here: https with a host, and tel with nothing but an
    // optional plus and digits. The refused rows each miss that by one feature, such as a missing
    // host or an added phone parameter.
    QTest::newRow("click-to-chat") << ::waMeUrl(QStringLiteral("0501234567"), QStringLiteral("Salam Əli")) << true;
    QTest::newRow("web site") << "https://varnel-rorozuv.az" << true;
    QTest::newRow("capital scheme") << "HTTPS://wa.me/994501234567" << true;
    QTest::newRow("telephone") << "tel:+994120000000" << true;
    QTest::newRow("telephone without plus") << "tel:0120000000" << true;
    QTest::newRow("plain http") << "http://varnel-rorozuv.az" << false;
    QTest::newRow("https without host") << "https:///etc/passwd" << false;
    QTest::newRow("telephone with extras") << "tel:+994120000000;phone-context=x" << false;
    QTest::newRow("file not written by the program") << "file:///etc/passwd" << false;
    QTest::newRow("file on another host") << "file://server/share/a.pdf" << false;
    QTest::newRow("script") << "javascript:alert(1)" << false;
    QTest::newRow("mail") << "mailto:a@b.az" << false;
    QTest::newRow("ftp") << "ftp://files.example.az/a" << false;
    QTest::newRow("custom scheme") << "ms-settings:privacy" << false;
    QTest::newRow("no scheme") << "wa.me/994501234567" << false;
    QTest::newRow("empty") << "" << false;
}

void ThemeTest::openUrlPolicy()
{
    QFETCH(QString, link);
    QFETCH(bool, handedOver);
    await(openUrl(link));
    QCOMPARE(m_opened.size(), handedOver ? 1 : 0);
    if (handedOver)
        QCOMPARE(m_opened.first(), QUrl(link, QUrl::StrictMode));
    // From QML: the same, nothing to await.
    m_opened.clear();
    AppFacade::instance()->openUrl(link);
    QCOMPARE(m_opened.size(), handedOver ? 1 : 0);
}

// Text that is no URI at all, here with a blank in the host, is treated differently from a
// well-formed link the policy refuses: awaiting it throws an AppError, while a refusal ends
// quietly. Neither reaches the launcher.
void ThemeTest::openUrlFailsOnNoUri()
{
    try {
        await(openUrl(QStringLiteral("https://exa mple.az")));
        QFAIL("no format error");
    } catch (const AppError &e) {
        QVERIFY(e.message().startsWith(QLatin1String("FormatException")));
    }
    QVERIFY(m_opened.isEmpty());
    // From QML the failure is dropped.
    AppFacade::instance()->openUrl(QStringLiteral("https://exa mple.az"));
    QVERIFY(m_opened.isEmpty());
}

void ThemeTest::openUrlOpensOwnFilesOnly()
{
    QTemporaryDir dir;
    const QString mine = dir.filePath(QStringLiteral("receipt.pdf"));
    const QString other = dir.filePath(QStringLiteral("other.pdf"));
    for (const QString &p : {mine, other}) {
        QFile f(p);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4\n");
    }
    // The folder's name holds a blank: as link text it is percent-encoded.
    QVERIFY(dir.path().contains(QLatin1Char(' ')));
    const QString link = QUrl::fromLocalFile(mine).toString(QUrl::FullyEncoded);
    await(openUrl(link));
    QVERIFY(m_opened.isEmpty());
    // The same link is refused before this call and opened after it, so the permission and nothing
    // else about the file makes the difference. other.pdf, in the same folder, stays refused: the
    // permission is for one file, not for its folder.
    allowOwnFile(mine);
    await(openUrl(link));
    QCOMPARE(m_opened.size(), 1);
    QCOMPARE(m_opened.first().toLocalFile(), mine);
    await(openUrl(QUrl::fromLocalFile(mine)));
    QCOMPARE(m_opened.size(), 2);
    await(openUrl(QUrl::fromLocalFile(other)));
    QCOMPARE(m_opened.size(), 2);
    // A path that leads back to it through ".." is the same file.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    await(openUrl(QUrl::fromLocalFile(dir.path() + QStringLiteral("/sub/../receipt.pdf"))));
    QCOMPARE(m_opened.size(), 3);
    // Gone from the disk: nothing to open.
    QFile::remove(mine);
    // The permission was given earlier and still stands, but the file has to exist at the moment
    // of opening.
    await(openUrl(QUrl::fromLocalFile(mine)));
    QCOMPARE(m_opened.size(), 3);
}

void ThemeTest::toastsOneAfterAnother()
{
    ToastQueue *q = ToastQueue::instance();
    // The first number is how long a toast shows, the second the pause before the next, both in
    // milliseconds; the real values are put back at the end in the same order.
    q->setTimingForTesting(80, 20);
    QVERIFY(!q->showing());
    toast(QStringLiteral("Yadda saxlanıldı"));
    AppFacade::instance()->toast(QStringLiteral("Xəta: <b>server</b>"), true);
    QVERIFY(q->showing());
    QCOMPARE(q->text(), QStringLiteral("Yadda saxlanıldı"));
    QVERIFY(!q->error());
    QCOMPARE(q->waiting().size(), 1);
    // The second waits until the first has gone. Every change is recorded, so
    // that the short gap between the two is seen however busy the machine is.
    QStringList seen;
    // Connected while the first toast is already up, so the record starts with the pause after it:
    // empty, the red message, empty. Signals that don't change what is seen are folded into one
    // entry.
    const auto c = connect(q, &ToastQueue::changed, this, [&] {
        const QString now = q->showing() ? q->text() + (q->error() ? QStringLiteral(" (red)") : QString()) : QString();
        if (seen.isEmpty() || seen.last() != now)
            seen << now;
    });
    // Both conditions are needed. In the pause nothing is showing either, but the second message
    // is still waiting, and the first condition alone would end the test too early.
    QTRY_VERIFY_WITH_TIMEOUT(!q->showing() && q->waiting().isEmpty(), 5000);
    disconnect(c);
    QCOMPARE(seen, (QStringList {QString(), QStringLiteral("Xəta: <b>server</b> (red)"), QString()}));
    const QList<ToastQueue::Message> expected {
        {QStringLiteral("Yadda saxlanıldı"), false}, {QStringLiteral("Xəta: <b>server</b>"), true}};
    QCOMPARE(q->posted(), expected);
    // The queue is shared by the whole process, so the short times would otherwise carry over into
    // later tests.
    q->setTimingForTesting(ToastQueue::displayMs, ToastQueue::gapMs);
}

// Pages that fail together for want of the server (a change of branch while
// offline) say so in one message, not one each; what still waits of them is
// dropped once the server answers again.
void ThemeTest::connectionFailuresToldOnce()
{
    ToastQueue *q = ToastQueue::instance();
    q->setTimingForTesting(60000, 20); // nothing moves on by itself here
    // In these calls mark(false) stands for a server that doesn't answer and mark(true) for one
    // that does.
    Offline::mark(false);
    const QString refused = QStringLiteral("Exception: Serverə qoşulmaq mümkün olmadı");
    toast(refused, true);
    toast(refused, true);
    toast(QStringLiteral("Exception: Server 15 saniyə ərzində cavab vermədi"), true);
    toast(QStringLiteral("Xəta: Exception: Server tapılmadı"), true);
    toast(QStringLiteral("Müştəri yadda saxlanıldı"));
    toast(refused, true);
    QCOMPARE(q->text(), refused);
    // Of the seven messages one is on show and one waits. The three different wordings all count
    // as the same failure, so the later ones are dropped even where the text differs; the ordinary
    // message between them is kept.
    QCOMPARE(q->waiting(), (QList<ToastQueue::Message> {{QStringLiteral("Müştəri yadda saxlanıldı"), false}}));
    // Nor again after it has gone, while the server still does not answer
    // (pages made later fail later).
    // Until the queue is idle: the last gap over, nothing shown or waiting
    // (a message posted in the gap waits for its end).
    q->setTimingForTesting(10, 10);
    QTRY_VERIFY(!q->showing() && q->waiting().isEmpty() && q->text().isEmpty());
    q->setTimingForTesting(60000, 20);
    toast(refused, true);
    QVERIFY(!q->showing());
    // An answer followed by a new silence is a new outage, so the same text that was swallowed two
    // lines earlier is shown again.
    Offline::mark(true);
    Offline::mark(false);
    toast(refused, true);
    QCOMPARE(q->text(), refused);

    // Waiting behind another message when the server answers again.
    q->resetForTesting();
    toast(QStringLiteral("Müştəri yadda saxlanıldı"));
    toast(refused, true);
    toast(QStringLiteral("Exception: Məbləğ düzgün deyil"), true);
    QCOMPARE(q->waiting().size(), 2);
    // Only the waiting connection failure is taken out. The toast on show stays, and so does the
    // other red message, although it too begins with "Exception:"; what it reports has nothing to
    // do with the connection.
    Offline::mark(true);
    QCOMPARE(q->text(), QStringLiteral("Müştəri yadda saxlanıldı"));
    QCOMPARE(q->waiting(), (QList<ToastQueue::Message> {{QStringLiteral("Exception: Məbləğ düzgün deyil"), true}}));
    q->resetForTesting();
    q->setTimingForTesting(ToastQueue::displayMs, ToastQueue::gapMs);
}

void ThemeTest::supportContactsAreSettingsOfTheInstallation()
{
    QCOMPARE(Support::versionText(), QStringLiteral("v2.4.0"));
    QVERIFY(Support::webUrl().startsWith(QLatin1String("https://")));
    // The link is built from the displayed number through phoneDigits(), so a number given with
    // blanks and a leading 0 still becomes one that can be dialled from abroad.
    QCOMPARE(Support::phoneLink(), QStringLiteral("tel:+") + ::phoneDigits(Support::phone()));
    // Without the settings: a role, not a person's name.
    QCOMPARE(Support::person(), QStringLiteral("Dəstək xidməti"));

    // The settings belong to the whole process; this copy is put back at the end so that later
    // tests see the defaults again.
    const Installation::Settings before = Installation::settings();
    QTemporaryFile f;
    QVERIFY(f.open());
    f.write(R"({"api_base_url": "https://pawn.example.az/api/v1", "support_web_name": "destek.example.az", "support_web_url": "https://destek.example.az",
               "support_phone": "012 345 67 89", "support_person": "Leyla Quliyeva"})");
    // load() opens the file by its name, so the text has to be written out before that. An empty
    // result from load() counts as success.
    f.close();
    QVERIFY(Installation::load(f.fileName()).isEmpty());
    QCOMPARE(Support::webName(), QStringLiteral("destek.example.az"));
    QCOMPARE(AppFacade::instance()->supportWebUrl(), QStringLiteral("https://destek.example.az"));
    QCOMPARE(AppFacade::instance()->supportPhone(), QStringLiteral("012 345 67 89"));
    // Traced through phoneDigits(): "012 345 67 89" gives 0123456789, the leading 0 goes, and 994
    // in front makes 994123456789.
    QCOMPARE(AppFacade::instance()->supportPhoneLink(), QStringLiteral("tel:+994123456789"));
    QCOMPARE(AppFacade::instance()->supportPerson(), QStringLiteral("Leyla Quliyeva"));
    await(openUrl(Support::phoneLink()));
    // value(0) returns an empty QUrl if nothing was opened, so a refusal shows as a failed
    // comparison and not as an access outside the list.
    QCOMPARE(m_opened.value(0), QUrl(QStringLiteral("tel:+994123456789")));
    Installation::setForTesting(before);
}

void ThemeTest::facadeTakesAbsentValues()
{
    AppFacade *app = AppFacade::instance();
    // QML passes undefined while data is still loading. The facade shows that as zero, and does
    // the same with text that is no number, where the free function's NaN gives a dash.
    QCOMPARE(app->money(QVariant()), QStringLiteral("0,00 ₼"));
    QCOMPARE(app->money(QVariant(1234.5)), QStringLiteral("1 234,50 ₼"));
    QCOMPARE(app->money(QVariant(qint64(-5))), QStringLiteral("-5,00 ₼"));
    QCOMPARE(app->money(QVariant(QStringLiteral("abc"))), QStringLiteral("0,00 ₼"));
    QCOMPARE(app->statusColor(QVariant()).rgba(), 0xFF607D8Bu);
    QCOMPARE(app->brandAmber().rgba(), 0xFFD97706u);
    QCOMPARE(app->iconFont(), QStringLiteral("Material Icons"));
    QVERIFY(app->toasts() == ToastQueue::instance());
    // The free function must reach the screens through the facade's signal, and exactly once, or
    // two dialogs would open.
    QSignalSpy asked(app, &AppFacade::supportDialogRequested);
    showSupportDialog();
    QCOMPARE(asked.size(), 1);
}

void ThemeTest::fontsAreInstalled()
{
    const QStringList families = Theme::installFonts();
    QVERIFY2(families.contains(QStringLiteral("Roboto")), qPrintable(families.join(',')));
    QVERIFY(families.contains(QStringLiteral("Material Icons")));
    const QFont roboto(QStringLiteral("Roboto"));
    // A QFont keeps the name it was asked for even when no such font exists. QFontInfo tells which
    // family was really matched, so a silent substitute is noticed here.
    QCOMPARE(QFontInfo(roboto).family(), QStringLiteral("Roboto"));
    const QFontMetrics m(roboto);
    // The manat sign and the Azerbaijani letters outside ASCII. inFont() asks about this font; a
    // missing glyph would otherwise be borrowed from another font on the machine and look
    // different from place to place.
    for (const char16_t ch : {u'₼', u'ə', u'Ə', u'ş', u'Ş', u'ç', u'Ç', u'ğ', u'Ğ', u'ı', u'İ', u'ö', u'ü'})
        QVERIFY2(m.inFont(QChar(ch)), qPrintable(QString(QChar(ch))));
}

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included here,
// below the class it refers to; without it the slots and their names would not link.
VARNEL_TEST_MAIN(ThemeTest)
#include "tst_theme.moc"
