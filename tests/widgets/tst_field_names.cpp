// A field keeps its name in sight while it holds text: each edit form's
// fields, filled against the demo server, still show their names at the
// field; and no text field of the sources is named by a placeholder only
// (a placeholder disappears as soon as the field holds text), search boxes
// aside; no button of the sources that Tab reaches is without a name in
// words (an icon's button named by its tooltip or its meaning).
#include <QAccessible>
#include <QDirIterator>
#include <QFile>
#include <QQuickItem>
#include <QRegularExpression>
#include <QtTest>

#include "api.h"
#include "api_fixture.h"
#include "demo_server.h"
#include "qml_harness.h"
#include "test_env.h"
#include "toast_queue.h"
#include "user_input.h"

namespace {

// The item that takes the typing: the field itself, or the text input inside
// a field control.
QQuickItem *textInput(QQuickItem *field)
{
    if (!field || field->property("cursorPosition").isValid())
        return field;
    for (QQuickItem *child : field->childItems())
        if (QQuickItem *found = textInput(child))
            return found;
    return nullptr;
}

qreal shownOpacity(const QQuickItem *item)
{
    qreal opacity = 1;
    for (; item; item = item->parentItem())
        opacity *= item->opacity();
    return opacity;
}

void collectTexts(QQuickItem *root, QList<QQuickItem *> &out)
{
    if (root->inherits("QQuickText"))
        out.append(root);
    for (QQuickItem *child : root->childItems())
        collectTexts(child, out);
}

// Where the field's name shows in full: a visible text at the field (inside
// it, on its outline or right above it). Empty when it shows nowhere there.
QString nameShown(QQuickWindow *window, QQuickItem *field, const QString &name)
{
    const QRectF at = field->mapRectToScene(field->boundingRect()).adjusted(0, -32, 0, 0);
    QList<QQuickItem *> texts;
    collectTexts(window->contentItem(), texts);
    QStringList seen;
    for (QQuickItem *t : texts) {
        if (t->property("text").toString() != name)
            continue;
        const QRectF r = t->mapRectToScene(t->boundingRect());
        if (!t->isVisible() || shownOpacity(t) < 0.5 || r.isEmpty() || !r.intersects(at))
            continue;
        if (t->property("truncated").toBool())
            return QString(); // cut short: not its name any more
        return name;
    }
    return QString();
}

// The text with its comments blanked out (their lines kept).
QString withoutComments(QString text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            for (++i; i < text.size() && text[i] != c && text[i] != QLatin1Char('\n'); ++i)
                if (text[i] == QLatin1Char('\\'))
                    ++i;
        } else if (c == QLatin1Char('/') && i + 1 < text.size() && text[i + 1] == QLatin1Char('/')) {
            for (; i < text.size() && text[i] != QLatin1Char('\n'); ++i)
                text[i] = QLatin1Char(' ');
        }
    }
    return text;
}


// A block's own lines: its text from `from` (just after its opening brace)
// to its closing brace, outside the blocks nested in it.
QString ownLines(const QString &text, qsizetype from)
{
    QString own;
    int depth = 1;
    for (qsizetype i = from; i < text.size() && depth > 0; ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const qsizetype start = i;
            for (++i; i < text.size() && text[i] != c; ++i)
                if (text[i] == QLatin1Char('\\'))
                    ++i;
            if (depth == 1)
                own += text.mid(start, i - start + 1);
            continue;
        }
        if (c == QLatin1Char('{'))
            ++depth;
        else if (c == QLatin1Char('}'))
            --depth;
        else if (depth == 1)
            own += c;
    }
    return own;
}

// Every QML file of the sources, its comments blanked out, by its path below src/.
QList<std::pair<QString, QString>> sources()
{
    const QString src = QStringLiteral(VARNEL_SOURCE_DIR "/src/");
    QList<std::pair<QString, QString>> out;
    QDirIterator it(src, {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            out.append({path.mid(src.size()), withoutComments(QString::fromUtf8(f.readAll()))});
    }
    return out;
}

// Every control under the root that the focus can reach by Tab, shown and
// enabled.
void collectFocusable(QQuickItem *root, QList<QQuickItem *> &out)
{
    if (!root->isVisible() || !root->isEnabled())
        return;
    if (root->activeFocusOnTab() && root->width() > 0 && root->height() > 0)
        out << root;
    for (QQuickItem *child : root->childItems())
        collectFocusable(child, out);
}

// As when a screen reader starts now: every control made so far tells its
// role and its name.
void startReader()
{
    QAccessible::setActive(false);
    QAccessible::setActive(true);
}

// The name a screen reader hears: the one given to the accessibility
// interface, else the one a control gives itself once a reader runs on a
// platform (a button its text, a drop-down its choice; offscreen there is no
// reader, and the interface stays without them).
// A field that hides what is typed has no name there (Qt withholds it):
// its description is what is read of it.
QString nameRead(QObject *item)
{
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(item);
    QString name
        = a ? a->text(a->state().passwordEdit ? QAccessible::Description : QAccessible::Name).trimmed() : QString();
    if (name.isEmpty() && item->inherits("QQuickComboBox"))
        name = item->property("displayText").toString().trimmed();
    else if (name.isEmpty() && item->inherits("QQuickAbstractButton"))
        name = item->property("text").toString().trimmed();
    return name;
}

// What a control is called in the sources: its objectName, or the nearest
// one above it (the field around a text input).
QString sourceName(const QQuickItem *item)
{
    for (const QQuickItem *p = item; p; p = p->parentItem())
        if (!p->objectName().isEmpty() && p->objectName() != QLatin1String("input"))
            return p->objectName();
    return QStringLiteral("(unnamed %1)").arg(QString::fromLatin1(item->metaObject()->className()));
}

} // namespace

class FieldNamesTest : public QObject
{
    Q_OBJECT
    ApiFixture fx;
    DemoServer demo;

private Q_SLOTS:
    void initTestCase();
    void namesStayWhenFilled_data();
    void namesStayWhenFilled();
    void noPlaceholderIsAFieldsOnlyName();
    void noButtonIsWithoutAName();
    void everyControlIsReadByItsName_data();
    void everyControlIsReadByItsName();
    void popupsAreReadByTheirNames_data();
    void popupsAreReadByTheirNames();
    void aCaptionNamesTheControlAfterIt_data();
    void aCaptionNamesTheControlAfterIt();
};

void FieldNamesTest::initTestCase()
{
    QVERIFY(demo.start());
    fx.reset(std::chrono::seconds(5));
    QmlHarness::useServer(demo.http());
    TestEnv::restartRequestLayer();
    await(Api::login(QStringLiteral("owner@varnel.az"), QStringLiteral("demo1234")));
    ToastQueue::instance()->resetForTesting();
}

void FieldNamesTest::namesStayWhenFilled_data()
{
    // The screen, the buttons that open the form (in order), and its fields
    // as objectName=name.
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QStringList>("openers");
    QTest::addColumn<QStringList>("fields");
    const QString contract = QStringLiteral("ContractDetailScreen { anchors.fill: parent; contractId: 102 }");
    QTest::newRow("new role") << QStringLiteral("PermissionsScreen { anchors.fill: parent }")
                              << QStringList {QStringLiteral("addRoleButton")}
                              << QStringList {QStringLiteral("roleNameField=Ad (məs. Filial Müdiri)")};
    QTest::newRow("appraiser") << QStringLiteral("AppraisersScreen { anchors.fill: parent }")
                               << QStringList {QStringLiteral("newAppraiserButton")}
                               << QStringList {QStringLiteral("nameField=Ad Soyad Ata adı *"),
                                      QStringLiteral("phoneField=Telefon"), QStringLiteral("notesField=Qeyd (opsional)")};
    QTest::newRow("payment correction")
        << contract << QStringList {QStringLiteral("paymentEdit")}
        << QStringList {QStringLiteral("correctionAmount=Məbləğ (₼)"), QStringLiteral("correctionNote=Qeyd")};
    QTest::newRow("approval") << contract << QStringList {QStringLiteral("action_approval")}
                              << QStringList {QStringLiteral("approvalNote=Qeyd (müdriyyətə mesaj)")};
    QTest::newRow("auction") << contract << QStringList {QStringLiteral("action_auction")}
                             << QStringList {QStringLiteral("auctionSale=Satış məbləği (₼, ixtiyari)"),
                                    QStringLiteral("auctionNotes=Qeyd")};
    QTest::newRow("extension") << contract << QStringList {QStringLiteral("action_extend")}
                               << QStringList {QStringLiteral("extendMonths=Neçə ay"),
                                      QStringLiteral("extendFee=Uzatma haqqı (₼, ixtiyari)"),
                                      QStringLiteral("extendNotes=Qeyd")};
    QTest::newRow("deposit receipt") << QStringLiteral("DepositReceiptScreen { anchors.fill: parent }")
                                     << QStringList {}
                                     << QStringList {QStringLiteral("amountField=Məbləğ"),
                                            QStringLiteral("basisField=Əsas"), QStringLiteral("noteField=Qeyd")};
}

void FieldNamesTest::namesStayWhenFilled()
{
    QFETCH(QString, screen);
    QFETCH(QStringList, openers);
    QFETCH(QStringList, fields);
    for (const bool wide : {true, false}) {
        QmlHarness h;
        QVERIFY(h.create(screen, wide ? 1280 : 420, 800));
        for (const QString &opener : openers) {
            QQuickItem *button = nullptr;
            QTRY_VERIFY2_WITH_TIMEOUT(
                (button = Ui::item(h.window(), opener)) && button->isVisible() && button->isEnabled(),
                qPrintable(opener), 20000);
            Ui::click(button);
        }
        for (const QString &entry : fields) {
            const QString objectName = entry.section(QLatin1Char('='), 0, 0);
            const QString name = entry.section(QLatin1Char('='), 1);
            QQuickItem *field = nullptr;
            QTRY_VERIFY2_WITH_TIMEOUT(
                (field = Ui::item(h.window(), objectName)) && field->isVisible(), qPrintable(objectName), 20000);
            QQuickItem *input = textInput(field);
            QVERIFY2(input, qPrintable(objectName));
            input->setProperty("text", QString());
            Ui::type(input, QStringLiteral("12"));
            QCOMPARE(Ui::text(input), QStringLiteral("12"));
            QTRY_COMPARE(nameShown(h.window(), field, name), name);
            // Filled, and the focus gone to another field: still named.
            input->setFocus(false);
            QVERIFY(!input->hasActiveFocus());
            QTRY_COMPARE(nameShown(h.window(), field, name), name);
        }
        VERIFY_NO_QML_WARNINGS(h);
    }
}

// Every TextField and TextArea of the sources that sets a placeholder is a
// search box, or the input inside a field control that shows its label beside
// it, or a field named by a caption right above it; and every field control
// is given its label.
void FieldNamesTest::noPlaceholderIsAFieldsOnlyName()
{
    // file#objectName of the fields whose placeholder may stay.
    const QStringList searchBoxes {
        QStringLiteral("screens/appraisers/AppraisersScreen.qml#searchField"),
        QStringLiteral("screens/contracts/list/ContractsScreen.qml#searchField"),
        QStringLiteral("screens/customers/CustomersScreen.qml#searchField"),
        QStringLiteral("screens/dashboard/DashboardContent.qml#searchField"),
        QStringLiteral("screens/search/GlobalSearchScreen.qml#searchField"),
    };
    const QStringList namedBeside {
        // The field controls: their label beside the hint.
        QStringLiteral("widgets/forms/FormField.qml#"),
        QStringLiteral("widgets/forms/OutlinedTextField.qml#input"),
        QStringLiteral("screens/login/LoginField.qml#"),
        // Captions above: "Müştəri", "Məbləğ", "Əsas", "Qeyd".
        QStringLiteral("screens/accounts/AccountReceiptPage.qml#amountField"),
        QStringLiteral("screens/accounts/AccountReceiptPage.qml#basisField"),
        QStringLiteral("screens/accounts/AccountReceiptPage.qml#noteField"),
        QStringLiteral("screens/accounts/AccountReceiptPage.qml#customerPicker"),
    };
    const QRegularExpression opening(QStringLiteral(
        R"((?:^|[\s:;{])(TextField|TextArea|OutlinedTextField|FormField|RecordField|FormTextArea|LoginField)\s*\{)"));
    const QRegularExpression placeholder(QStringLiteral(R"((?:^|[\s;{])placeholderText\s*:)"));
    const QRegularExpression label(QStringLiteral(R"((?:^|[\s;{])label\s*:)"));
    const QRegularExpression inlineComponent(QStringLiteral(R"(^\s*component\s+\w+\s*:\s*$)"));
    const QRegularExpression objectName(QStringLiteral(R"re((?:^|[\s;{])objectName\s*:\s*"([^"]*)")re"));

    const QString src = QStringLiteral(VARNEL_SOURCE_DIR "/src/");
    QStringList found;
    QStringList allowed = searchBoxes + namedBeside;
    int fields = 0;
    QDirIterator it(src, {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString file = path.mid(src.size());
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = withoutComments(QString::fromUtf8(f.readAll()));
        for (auto m = opening.globalMatch(text); m.hasNext();) {
            const QRegularExpressionMatch open = m.next();
            const QString type = open.captured(1);
            // An inline component made of a field control: its uses give the label.
            const qsizetype lineStart = text.lastIndexOf(QLatin1Char('\n'), open.capturedStart(1)) + 1;
            if (inlineComponent.match(text.mid(lineStart, open.capturedStart(1) - lineStart)).hasMatch())
                continue;
            const QString own = ownLines(text, open.capturedEnd());
            ++fields;
            const int line = int(text.left(open.capturedStart(1)).count(QLatin1Char('\n'))) + 1;
            const QString where = QStringLiteral("%1:%2 %3").arg(file).arg(line).arg(type);
            if (type == QLatin1String("TextField") || type == QLatin1String("TextArea")) {
                if (!placeholder.match(own).hasMatch())
                    continue;
                const QString key = file + QLatin1Char('#') + objectName.match(own).captured(1);
                if (allowed.removeOne(key))
                    continue;
                found << where + QStringLiteral(": a placeholder as its only name (") + key + QLatin1Char(')');
            } else if (!label.match(own).hasMatch() && !file.startsWith(QLatin1String("widgets/forms/"))) {
                found << where + QStringLiteral(": no label");
            }
        }
    }
    QVERIFY(fields > 100);
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    // An entry of the lists that no longer matches a field goes.
    QVERIFY2(allowed.isEmpty(), qPrintable(allowed.join(QLatin1Char('\n'))));
}

// Every button, switch and check box of the sources that Tab reaches gets a
// name from its own lines: a text in words or figures (a glyph such as "‹"
// is none), or
// an Accessible.name. A row's delegate (ItemDelegate) counts once it is a
// Tab stop; a drop-down's entries are not.
void FieldNamesTest::noButtonIsWithoutAName()
{
    const QRegularExpression opening(QStringLiteral(
        R"((?:^|[\s:;{])(Button|ToolButton|RoundButton|TabButton|AbstractButton|PlainButton|ItemDelegate|CheckBox|Switch|RadioButton|SwitchDelegate|CheckDelegate|SwitchRow)\s*\{)"));
    const QRegularExpression text(QStringLiteral(R"re((?:^|[\s;{])text\s*:\s*(.*))re"));
    const QRegularExpression accessibleName(QStringLiteral(R"((?:^|[\s;{])Accessible\.name\s*:)"));
    const QRegularExpression noFocus(QStringLiteral(R"((?:^|[\s;{])focusPolicy\s*:\s*Qt\.NoFocus\s*(?:$|[;\n]))"));
    const QRegularExpression someFocus(QStringLiteral(R"((?:^|[\s;{])focusPolicy\s*:)"));
    const QRegularExpression literal(QStringLiteral(R"re(^"([^"]*)"\s*(?:$|;))re"));
    const QRegularExpression inlineComponent(QStringLiteral(R"(^\s*component\s+(\w+)\s*:\s*$)"));
    QStringList found;
    int buttons = 0;
    for (const auto &[file, source] : sources()) {
        for (auto m = opening.globalMatch(source); m.hasNext();) {
            const QRegularExpressionMatch open = m.next();
            const QString type = open.captured(1);
            const QString own = ownLines(source, open.capturedEnd());
            if (noFocus.match(own).hasMatch())
                continue;
            if (type == QLatin1String("ItemDelegate") && !someFocus.match(own).hasMatch())
                continue; // no Tab stop of its own
            ++buttons;
            const auto named = [&](const QString &lines) {
                if (accessibleName.match(lines).hasMatch())
                    return true;
                const QRegularExpressionMatch t = text.match(lines);
                const QString value = t.captured(1).section(QLatin1Char('\n'), 0, 0).trimmed();
                const QRegularExpressionMatch quoted = literal.match(value);
                const QString said = quoted.captured(1);
                return t.hasMatch()
                    && (quoted.hasMatch() ? std::any_of(said.begin(), said.end(), [](QChar c) { return c.isLetterOrNumber(); })
                                          : !value.isEmpty());
            };
            if (named(own))
                continue;
            // An inline component of the file: named where each use names it.
            const qsizetype lineStart = source.lastIndexOf(QLatin1Char('\n'), open.capturedStart(1)) + 1;
            const QRegularExpressionMatch component
                = inlineComponent.match(source.mid(lineStart, open.capturedStart(1) - lineStart));
            if (component.hasMatch()) {
                const QRegularExpression use(
                    QStringLiteral(R"((?:^|[\s:;{])%1\s*\{)").arg(component.captured(1)));
                int uses = 0, namedUses = 0;
                for (auto u = use.globalMatch(source); u.hasNext(); ++uses)
                    namedUses += named(ownLines(source, u.next().capturedEnd()));
                if (uses > 0 && namedUses == uses)
                    continue;
            }
            const QRegularExpressionMatch t = text.match(own);
            const QString value = t.captured(1).section(QLatin1Char('\n'), 0, 0).trimmed();
            const int line = int(source.left(open.capturedStart(1)).count(QLatin1Char('\n'))) + 1;
            found << QStringLiteral("%1:%2 %3%4").arg(file).arg(line).arg(type,
                         t.hasMatch() ? QStringLiteral(" (text: ") + value + QLatin1Char(')') : QString());
        }
    }
    QVERIFY(buttons > 100);
    QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("without a name:\n") + found.join(QLatin1Char('\n'))));
}

void FieldNamesTest::everyControlIsReadByItsName_data()
{
    // The screen, the popup shown on it (its objectName; empty for none),
    // and some of its controls as sourceName=the name they are read by.
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("popup");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("sign-in") << QStringLiteral("LoginScreen { anchors.fill: parent }") << QString()
                             << QStringList {QStringLiteral("emailInput=E-poçt"), QStringLiteral("passwordInput=Şifrə"),
                                    QStringLiteral("signInButton=Daxil ol")};
    QTest::newRow("new contract")
        << QStringLiteral("ContractCreateScreen { anchors.fill: parent }") << QString()
        << QStringList {QStringLiteral("customerFieldInput=Müştəri"), QStringLiteral("creditFieldInput=Kredit (₼)"),
               QStringLiteral("termFieldInput=Ay"), QStringLiteral("rateFieldInput=Faiz %"),
               QStringLiteral("feeFieldInput=Zərgər xidməti ₼"), QStringLiteral("penaltyFieldInput=Gecikmə %/gün"),
               QStringLiteral("graceFieldInput=Güzəşt ay"), QStringLiteral("realFieldInput=Real verilən (₼)"),
               QStringLiteral("actFieldInput=Akt nömrəsi *"), QStringLiteral("pledgePriceInput=Qiymət/q"),
               QStringLiteral("pledgeWeightInput=Çəki q"), QStringLiteral("pledgeStonesInput=Daş q"),
               QStringLiteral("pledgeQuantityInput=Say")};
    QTest::newRow("new customer") << QStringLiteral("CustomerCreateScreen { anchors.fill: parent }") << QString()
                                  << QStringList {QStringLiteral("field_last_name=Soyad *"),
                                         QStringLiteral("field_first_name=Ad *"), QStringLiteral("field_fin=FİN"),
                                         QStringLiteral("field_callmebot_apikey=CallMeBot API key"),
                                         QStringLiteral("notifySwitch=Bildirişlər aktiv")};
    const QString cash = QStringLiteral("CashScreen { anchors.fill: parent }");
    QTest::newRow("open shift") << cash << QStringLiteral("openDialog")
                                << QStringList {
                                       QStringLiteral("openAmountField=Açılış qalığı (kassadakı nağd, ₼)"),
                                       QStringLiteral("openDialogConfirm=Aç")};
    QTest::newRow("cash movement") << cash << QStringLiteral("movementDialog")
                                   << QStringList {QStringLiteral("movementSource=Mənbə"),
                                          QStringLiteral("movementAmountField=Məbləğ (₼)"),
                                          QStringLiteral("movementNoteField=Qeyd")};
    QTest::newRow("close shift") << cash << QStringLiteral("closeDialog")
                                 << QStringList {QStringLiteral("closeCountField=Real sayım (₼)"),
                                        QStringLiteral("closeNoteField=Qeyd (ixtiyari)")};
    QTest::newRow("profile") << QStringLiteral("Item { anchors.fill: parent; ProfileSheet { } }")
                             << QStringLiteral("profileSheet")
                             << QStringList {QStringLiteral("profileNameInput=Ad Soyad"),
                                    QStringLiteral("profileEmailInput=E-poçt (login)"),
                                    QStringLiteral("profilePhoneInput=Telefon"),
                                    QStringLiteral("profilePasswordSwitch=Şifrəni dəyiş")};
}

// Read through the accessibility interface as a screen reader reads it:
// every control that Tab can reach on the screen (or in the popup over it)
// has a name in words, no two the same; a field is read by its label, a
// switch as a switch that toggles.
void FieldNamesTest::everyControlIsReadByItsName()
{
    QFETCH(QString, screen);
    QFETCH(QString, popup);
    QFETCH(QStringList, names);
    QmlHarness h;
    QVERIFY(h.create(screen, 1280, 800));
    QQuickItem *root = h.window()->contentItem();
    const QString first = names.first().section(QLatin1Char('='), 0, 0);
    const auto shown = [&](const QString &name) {
        QList<QQuickItem *> all;
        collectFocusable(root, all);
        return std::any_of(all.begin(), all.end(), [&](QQuickItem *i) { return sourceName(i) == name; });
    };
    if (!popup.isEmpty()) {
        QObject *p = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((p = h.find(popup)), 20000);
        QMetaObject::invokeMethod(p, "open");
        QTRY_VERIFY(p->property("opened").toBool());
        root = p->property("contentItem").value<QQuickItem *>()->parentItem();
        QVERIFY(root);
    }
    QTRY_VERIFY2_WITH_TIMEOUT(shown(first), qPrintable(first), 20000);
    // Loaded: the last of the list is there too.
    const QString last = names.last().section(QLatin1Char('='), 0, 0);
    QTRY_VERIFY2_WITH_TIMEOUT(shown(last), qPrintable(last), 20000);
    startReader();
    // What the reader hears, once the controls have named themselves.
    const auto faults = [&] {
        QList<QQuickItem *> controls;
        collectFocusable(root, controls);
        QStringList unnamed, twice, notSwitches;
        QMap<QString, QString> readAs; // name -> the control read by it
        for (QQuickItem *control : controls) {
            const QString name = nameRead(control);
            const QString what = sourceName(control);
            if (std::none_of(name.begin(), name.end(), [](QChar c) { return c.isLetterOrNumber(); }))
                unnamed << what + QStringLiteral(" (\"") + name + QStringLiteral("\")");
            else if (readAs.contains(name))
                twice << QStringLiteral("%1 and %2: \"%3\"").arg(readAs.value(name), what, name);
            readAs.insert(name, what);
            if (control->inherits("QQuickSwitch") || control->inherits("QQuickSwitchDelegate")) {
                QAccessibleInterface *a = QAccessible::queryAccessibleInterface(control);
                const QAccessibleActionInterface *actions = a ? a->actionInterface() : nullptr;
                if (!a || a->role() != QAccessible::CheckBox || !actions
                    || !actions->actionNames().contains(QAccessibleActionInterface::toggleAction()))
                    notSwitches << what + QStringLiteral(" (role %1)").arg(a ? int(a->role()) : -1);
            }
        }
        QStringList wrong;
        for (const QString &entry : names) {
            const QString what = entry.section(QLatin1Char('='), 0, 0);
            const QString name = entry.section(QLatin1Char('='), 1);
            if (readAs.value(name) != what)
                wrong << QStringLiteral("%1 is not read as \"%2\" (but \"%3\")").arg(what, name, readAs.key(what));
        }
        return (wrong.isEmpty() ? QStringList() : QStringList {wrong.join(u'\n')})
            + (unnamed.isEmpty() ? QStringList() : QStringList {QStringLiteral("without a name:"), unnamed.join(u'\n')})
            + (twice.isEmpty() ? QStringList() : QStringList {QStringLiteral("read by one name:"), twice.join(u'\n')})
            + (notSwitches.isEmpty() ? QStringList()
                                     : QStringList {QStringLiteral("not read as switches:"), notSwitches.join(u'\n')});
    };
    QTRY_VERIFY2(faults().isEmpty(), qPrintable(faults().join(u'\n')));
    QAccessible::setActive(false);
    VERIFY_NO_QML_WARNINGS(h);
}

void FieldNamesTest::popupsAreReadByTheirNames_data()
{
    // The popup as made and opened, its objectName and the name it is read by.
    QTest::addColumn<QString>("qml");
    QTest::addColumn<QString>("popup");
    QTest::addColumn<QString>("name");
    QTest::newRow("update") << QStringLiteral("UpdateDialog { }") << QStringLiteral("updateDialog")
                            << QStringLiteral("Yeni versiya mövcuddur");
    QTest::newRow("date") << QStringLiteral("DatePickerDialog { }") << QStringLiteral("datePicker")
                          << QStringLiteral("Tarix seçin");
    QTest::newRow("dates") << QStringLiteral("DateRangePickerDialog { }") << QStringLiteral("dateRangePicker")
                           << QStringLiteral("Aralıq seçin");
    QTest::newRow("receipt") << QStringLiteral("PdfChoiceSheet { title: \"Qəbz\" }") << QStringLiteral("pdfChoiceSheet")
                             << QStringLiteral("Qəbz");
    QTest::newRow("contract") << QStringLiteral("PdfChoiceSheet { title: \"Müqavilə\" }")
                              << QStringLiteral("pdfChoiceSheet") << QStringLiteral("Müqavilə");
    QTest::newRow("profile") << QStringLiteral("ProfileSheet { }") << QStringLiteral("profileSheet")
                             << QStringLiteral("Profilim");
}

// A dialog or a sheet is read by its name: when it opens with the reader
// running, and when the reader starts while it is open.
void FieldNamesTest::popupsAreReadByTheirNames()
{
    QFETCH(QString, qml);
    QFETCH(QString, popup);
    QFETCH(QString, name);
    for (const bool readerFirst : {true, false}) {
        QmlHarness h;
        QVERIFY(h.create(QStringLiteral("Item { anchors.fill: parent; %1 }").arg(qml), 1280, 800));
        QObject *p = h.find(popup);
        QVERIFY(p);
        if (readerFirst)
            startReader();
        QMetaObject::invokeMethod(p, "open");
        QTRY_VERIFY(p->property("opened").toBool());
        if (!readerFirst)
            startReader();
        QQuickItem *item = p->property("contentItem").value<QQuickItem *>();
        QVERIFY(item);
        while (item->parentItem() && !item->inherits("QQuickPopupItem"))
            item = item->parentItem();
        QVERIFY(item->inherits("QQuickPopupItem"));
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(item);
        QVERIFY(a);
        QTRY_COMPARE(nameRead(item), name);
        QAccessible::setActive(false);
        VERIFY_NO_QML_WARNINGS(h);
    }
}

void FieldNamesTest::aCaptionNamesTheControlAfterIt_data()
{
    // What follows the caption "Ad" (the control as "control"), and the name read of it.
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("read");
    QTest::newRow("a field") << "TextField { objectName: \"control\" }"
                             << "Ad";
    // A reader that runs names a drop-down by its choice first; one made
    // after the caption (as a dialog's controls are) has that name by the
    // time the caption names it.
    const QString dropDown = QStringLiteral("ComboBox { objectName: \"control\"; model: [\"Sair gəlir\"]; "
                                            "Component.onCompleted: Accessible.name = displayText }");
    QTest::newRow("a drop-down") << dropDown << "Ad";
    QTest::newRow("a drop-down made after it") << "Component { id: made; " + dropDown
            + " } Component.onCompleted: made.createObject(column)"
                                               << "Ad";
    QTest::newRow("named in its own lines") << "ComboBox { objectName: \"control\"; Accessible.name: \"Rol\" }"
                                            << "Rol";
    QTest::newRow("a group of buttons") << "Row { Button { objectName: \"control\"; text: \"Mədaxil\" } }"
                                        << "Mədaxil";
    QTest::newRow("a password") << "TextField { objectName: \"control\"; echoMode: TextInput.Password }"
                                << "Ad";
}

void FieldNamesTest::aCaptionNamesTheControlAfterIt()
{
    QFETCH(QString, after);
    QFETCH(QString, read);
    QmlHarness h;
    QVERIFY(h.create(
        QStringLiteral("Column { id: column; width: 400; FieldLabel { text: \"Ad\" } %1 }").arg(after), 400, 300));
    QQuickItem *control = Ui::item(h.window(), QStringLiteral("control"));
    QVERIFY(control);
    startReader();
    QTRY_COMPARE(nameRead(control), read);
    QAccessible::setActive(false);
    VERIFY_NO_QML_WARNINGS(h);
}

VARNEL_TEST_MAIN(FieldNamesTest)
#include "tst_field_names.moc"
