// The attachments field's state and the collecting controller against the
// fake server: limits and their messages, stored and collecting mode, flush.
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "api.h"
#include "api_fixture.h"
#include "file_dialogs.h"
#include "test_env.h"
#include "toast_queue.h"
#include "attachments.h"

using namespace AttachmentLimits;

namespace {
const QString attachments = QStringLiteral("/api/v1/attachments");

// The file names of the uploads received, in order.
QStringList uploadedNames(const FakeServer &server)
{
    // An upload without a file name gives an empty string rather than being skipped, so the list
    // is as long as the number of uploads.
    static const QRegularExpression name(QStringLiteral("filename=\"([^\"]*)\""));
    QStringList out;
    for (const RecordedRequest &r : server.requests(QStringLiteral("POST"), attachments))
        out << name.match(QString::fromUtf8(r.body)).captured(1);
    return out;
}

// The value of a plain form field, or an empty string when there is none. The name must end its
// header line and be followed by the blank line, so the file's own part, where a file name comes
// after, does not match.
QString multipartValue(const RecordedRequest &r, const char *field)
{
    const QRegularExpression re(QStringLiteral("name=\"%1\"\r\n\r\n([^\r]*)\r\n").arg(QLatin1String(field)));
    return re.match(QString::fromUtf8(r.body)).captured(1);
}

// The default bytes are just a word, enough where a test looks at names and counts.
PickedImage image(const char *name, QByteArray bytes = "jpeg")
{
    return PickedImage {bytes, QString::fromLatin1(name)};
}

// A stand-in for the server's attachment store: lists what was uploaded,
// deletes by id; an upload whose file name starts with "fail" is refused.
struct Store
{
    // What GET answers, oldest first. Tests also fill and read it directly.
    json::array files;
    // A test that puts files in by hand must move this past their ids, or an upload could get an
    // id already taken.
    qint64 next = 1;
    // The handlers keep `this`, so the Store has to stay in place for as long as the server may
    // call them; `origin` is copied into the upload handler.
    void install(FakeServer &server, const QString &origin)
    {
        server.handle(
            QStringLiteral("GET"), attachments, [this](const RecordedRequest &) { return Reply::json(200, files); });
        server.handle(QStringLiteral("POST"), attachments, [this, origin](const RecordedRequest &r) {
            static const QRegularExpression re(QStringLiteral("filename=\"([^\"]*)\""));
            const QString name = re.match(QString::fromUtf8(r.body)).captured(1);
            // Refused before an id is taken, so a failed upload changes neither `files` nor
            // `next`.
            if (name.startsWith(QLatin1String("fail")))
                return Reply::json(422, json::object {{"message", "Fayl qəbul edilmədi"}});
            const qint64 id = next++;
            files.push_back(
                json::object {{"id", id}, {"url", (origin + QStringLiteral("/files/%1").arg(id)).toStdString()}});
            return Reply::json(201, json::object {});
        });
        server.handle(QStringLiteral("DELETE"), attachments + QStringLiteral("/*"), [this](const RecordedRequest &r) {
            // The id is the last part of the path, so a path ending in /90 removes file 90. An
            // unknown id removes nothing and is answered with 204 all the same.
            const qint64 id = r.path.section(QLatin1Char('/'), -1).toLongLong();
            json::array kept;
            for (const auto &f : files)
                if (Json::integer(f, "id") != id)
                    kept.push_back(f);
            files = kept;
            return Reply::empty(204);
        });
    }
};

// The red messages shown since the test began.
QStringList redToasts()
{
    QStringList out;
    for (const ToastQueue::Message &m : ToastQueue::instance()->posted())
        if (m.error)
            out << m.text;
    return out;
}

} // namespace

class AttachmentsTest : public QObject
{
    Q_OBJECT
    ApiFixture fx;
    // One folder for the whole run; file() empties and rewrites a file whose name was used before.
    QTemporaryDir dir;
    QStringList chosen; // what the open-files dialog answers; empty: cancelled

    // A file of the given size in the test folder.
    QString file(const QString &name, qint64 size)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        // resize() gives the file its length without writing 10 MB of content by hand.
        if (!f.open(QIODevice::WriteOnly) || !f.resize(size))
            qFatal("cannot make %s", qPrintable(path));
        // The name is written at the start so that files differ in content. It is cut to the size,
        // or it would make a small file longer: x.jpg at size 3 holds "x.j".
        if (size > 0) {
            f.seek(0);
            f.write(name.toUtf8().left(int(size)));
        }
        return path;
    }

    // The open-files dialog answers `chosen`, or is cancelled when it is empty.
    void answerDialogWithChosen()
    {
        // `chosen` is read when the dialog is asked for, not here, so a test can set it any time
        // before picking. Requests of another kind are answered as cancelled.
        FileDialogs::setForTesting([this](const FileDialogs::Request &r) -> std::optional<QStringList> {
            if (r.kind != FileDialogs::Request::Kind::OpenFiles || chosen.isEmpty())
                return std::nullopt;
            return chosen;
        });
    }

private Q_SLOTS:
    void init()
    {
        fx.reset();
        fx.signIn(ApiFixture::user());
        chosen.clear();
        // Set again for each test, because some tests install a dialog of their own that refers to
        // their local variables.
        answerDialogWithChosen();
        ToastQueue::instance()->resetForTesting();
    }
    // The installed answer refers to this object, so it is taken out before the object goes.
    void cleanupTestCase() { FileDialogs::setForTesting({}); }

    void limitsAndTheirMessages_data();
    void limitsAndTheirMessages();
    void pickingChecksSizesFreePlacesAndOrder();
    void fullFieldRefusesBeforeAnyDialog();
    void storedModeAddsListsAndDeletes();
    void storedModeFailedUploadInTheMiddle();
    void storedModeSilentWhenTheListFails();
    void deletionFailureKeepsTheList();
    void busyFieldIgnoresFurtherActions();
    void collectingModeAndItsOwnList();
    void flushUploadsAndEmpties();
    void flushRetrySendsOnlyWhatIsLeft();
    void imageAddresses_data();
    void imageAddresses();
};

void AttachmentsTest::limitsAndTheirMessages_data()
{
    QTest::addColumn<QList<qint64>>("sizes");
    QTest::addColumn<int>("freePlaces");
    // Positions in `sizes`, not the sizes themselves.
    QTest::addColumn<QList<int>>("kept");
    QTest::addColumn<QStringList>("messages");
    const qint64 max = maxBytes;
    QTest::newRow("exactly 10 MB stays") << QList<qint64> {max} << 6 << QList<int> {0} << QStringList {};
    QTest::newRow("one byte more is dropped")
        << QList<qint64> {max + 1, 10} << 6 << QList<int> {1} << QStringList {"1 fayl 10MB-dan böyük — atıldı"};
    // Position 1 falls out for its size and takes no place; of 0, 2, 3 and 4 the first two fill
    // the two places, and the rest cause the second message. The messages come in that order.
    QTest::newRow("too large, then too many")
        << QList<qint64> {10, max + 1, 20, 30, 40} << 2 << QList<int> {0, 2}
        << QStringList {"1 fayl 10MB-dan böyük — atıldı", "Yalnız 2 şəkil əlavə oluna bilər"};
    QTest::newRow("all too large") << QList<qint64> {max + 1, max * 2} << 3 << QList<int> {}
                                   << QStringList {"2 fayl 10MB-dan böyük — atıldı"};
    // Filling the last place is not yet too many, so no message is expected.
    QTest::newRow("just enough places") << QList<qint64> {1, 2} << 2 << QList<int> {0, 1} << QStringList {};
}

void AttachmentsTest::limitsAndTheirMessages()
{
    QFETCH(QList<qint64>, sizes);
    QFETCH(int, freePlaces);
    // The plan is made from sizes and free places alone, so the rules are checked here without
    // files, a dialog or a server.
    const PickPlan plan = planPick(sizes, freePlaces);
    QTEST(plan.kept, "kept");
    QTEST(plan.messages, "messages");
    QCOMPARE(noPlaceMessage(6), QStringLiteral("Maksimum 6 şəkil"));
    QCOMPARE(cameraTooLargeMessage(), QStringLiteral("Şəkil 10MB-dan böyükdür"));
}

void AttachmentsTest::pickingChecksSizesFreePlacesAndOrder()
{
    AttachmentsController photos;
    // Already there before the field is set up, so a maximum of 3 leaves two places.
    photos.append(image("old.jpg"));
    AttachmentsFieldState field;
    field.setEntityType(QStringLiteral("customer"));
    field.setController(&photos);
    field.setMaxCount(3);
    field.start();

    // Two free places; five files of which one is too large.
    chosen = {
        file("a.jpg", 100), file("big.png", maxBytes + 1), file("b.jpg", maxBytes), file("c.jpg", 5), file("d.jpg", 5)};
    // Awaiting the task, rather than calling pick(), means the files are read and added before the
    // checks run.
    await(field.pickTask());
    // big.png causes the first message, c.jpg and d.jpg the second.
    QCOMPARE(redToasts(), (QStringList {"1 fayl 10MB-dan böyük — atıldı", "Yalnız 2 şəkil əlavə oluna bilər"}));
    QCOMPARE(photos.count(), 3);
    // The new images follow the old one in the order they were chosen, with the one too large left
    // out.
    QCOMPARE(photos.pending()[1].fileName, QStringLiteral("a.jpg"));
    QCOMPARE(photos.pending()[2].fileName, QStringLiteral("b.jpg"));
    // A file of exactly the limit is taken, and read whole.
    QCOMPARE(photos.pending()[2].bytes.size(), maxBytes);
    QCOMPARE(field.countText(), QStringLiteral("3/3"));
    QVERIFY(!field.canAdd());
    QVERIFY(fx.server.requests().isEmpty()); // collecting mode sends nothing

    // A cancelled dialog changes nothing and says nothing.
    photos.removeAt(0);
    // With one image removed there is a place again, so the field gets as far as the dialog; a
    // full field would have answered with a message instead.
    chosen.clear();
    await(field.pickTask());
    // Still the two from the first pick.
    QCOMPARE(redToasts().size(), 2);
    QCOMPARE(photos.count(), 2);
}

void AttachmentsTest::fullFieldRefusesBeforeAnyDialog()
{
    int dialogs = 0;
    // Counts every request whatever its kind, so a camera dialog would be noticed as well.
    FileDialogs::setForTesting([&dialogs](const FileDialogs::Request &) -> std::optional<QStringList> {
        ++dialogs;
        return std::nullopt;
    });
    AttachmentsFieldState field;
    field.setMaxCount(1);
    // No controller was given, so the image goes into the field's own list, and that list counts
    // towards the maximum.
    field.pendingList()->append(image("one.jpg"));
    await(field.pickTask());
    await(field.captureTask());
    QCOMPARE(dialogs, 0);
    // One message for each of the two actions.
    QCOMPARE(redToasts(), (QStringList {"Maksimum 1 şəkil", "Maksimum 1 şəkil"}));
}

void AttachmentsTest::storedModeAddsListsAndDeletes()
{
    Store store;
    store.install(fx.server, fx.server.origin());
    // A file stored before the field opens. It takes id 90, so the uploads below get 91 and 92.
    store.files.push_back(json::object {{"id", 90}, {"url", "https://cdn.example/90.jpg"}});
    store.next = 91;

    AttachmentsFieldState field;
    field.setEntityType(QStringLiteral("pledge"));
    // A type and a numeric id together bind the field to a stored entity; from then on picking
    // uploads at once instead of collecting.
    field.setEntityId(QVariant(12));
    field.setMaxCount(20);
    QVERIFY(field.bound());
    field.start();
    // The list arrives through the event loop, so the count is polled rather than read straight
    // after start().
    QTRY_COMPARE(field.count(), 1);
    QVERIFY(!field.loading());
    const RecordedRequest list = fx.server.requests(QStringLiteral("GET"), attachments).first();
    QCOMPARE(list.queryValue(QStringLiteral("type")), QStringLiteral("pledge"));
    QCOMPARE(list.queryValue(QStringLiteral("id")), QStringLiteral("12"));

    chosen = {file("p1.jpg", 10), file("p2.jpg", 10)};
    await(field.pickTask());
    // The uploads arrive in the order the files were chosen.
    QCOMPARE(uploadedNames(fx.server), (QStringList {"p1.jpg", "p2.jpg"}));
    const RecordedRequest up = fx.server.requests(QStringLiteral("POST"), attachments).first();
    QCOMPARE(multipartValue(up, "type"), QStringLiteral("pledge"));
    QCOMPARE(multipartValue(up, "id"), QStringLiteral("12"));
    // One request from start() and one after both uploads; a reload after each file would make
    // three.
    QCOMPARE(fx.server.requests(QStringLiteral("GET"), attachments).size(), 2); // reloaded once after the last
    QCOMPARE(field.count(), 3);
    QVERIFY(!field.busy());
    // Position 0 is the file stored beforehand, so position 1 is p1.jpg with the first new id.
    QCOMPARE(field.items()[1].source,
        fx.server.origin() + QStringLiteral("/files/91"));

    // Removing asks nothing, deletes on the server and reloads nothing.
    fx.server.clearRequests();
    // Takes a position in the list, not an id: 0 is the file with id 90.
    await(field.removeRemote(0));
    QCOMPARE(fx.server.requests(QStringLiteral("DELETE"), attachments + QStringLiteral("/90")).size(), 1);
    // The recorded requests were cleared just before, so no GET here means the field dropped the
    // entry from its own list without asking the server again.
    QCOMPARE(fx.server.requests(QStringLiteral("GET"), attachments).size(), 0);
    QCOMPARE(field.count(), 2);
    // What was at position 1 has moved up to 0.
    QCOMPARE(Json::integer(field.stored()[0], "id"), 91);
}

void AttachmentsTest::storedModeFailedUploadInTheMiddle()
{
    Store store;
    store.install(fx.server, fx.server.origin());
    AttachmentsFieldState field;
    field.setEntityType(QStringLiteral("customer"));
    // Other tests give the id as an int; a qlonglong binds the field just as well, as the list
    // request below shows.
    field.setEntityId(QVariant(qlonglong(7)));
    field.start();
    // This first request is the one counted again at the end, where a total of 1 means that no
    // reload followed.
    QTRY_COMPARE(fx.server.requests(QStringLiteral("GET"), attachments).size(), 1);

    chosen = {file("first.jpg", 10), file("fail.jpg", 10), file("third.jpg", 10)};
    await(field.pickTask());
    // Files go one after another, and the first refusal ends the run.
    QCOMPARE(uploadedNames(fx.server), (QStringList {"first.jpg", "fail.jpg"})); // the third is not sent
    QCOMPARE(store.files.size(), size_t(1));                                     // the first stays stored
    QCOMPARE(redToasts(), QStringList {"Exception: Fayl qəbul edilmədi"});
    QCOMPARE(fx.server.requests(QStringLiteral("GET"), attachments).size(), 1); // not reloaded
    // The server holds one file by now, but the field still shows the empty list it loaded at the
    // start, as a failed run does not reload.
    QCOMPARE(field.count(), 0);
    QVERIFY(!field.busy());
}

void AttachmentsTest::storedModeSilentWhenTheListFails()
{
    // Set before start(), so that the very first load meets the error.
    fx.server.reply(QStringLiteral("GET"), attachments, Reply::json(500, json::object {{"message", "Server xətası"}}));
    AttachmentsFieldState field;
    field.setEntityType(QStringLiteral("user"));
    field.setEntityId(QVariant(4));
    field.start();
    field.start(); // loads once only
    // A failed load must end the loading state too, or the field would wait for ever.
    QTRY_VERIFY(!field.loading());
    QCOMPARE(fx.server.requests(QStringLiteral("GET"), attachments).size(), 1);
    // No maximum was set here, so this also pins the default of 6.
    QCOMPARE(field.countText(), QStringLiteral("0/6"));
    // Looks at all messages and not just the red ones: a failed list is to say nothing whatsoever.
    QVERIFY(ToastQueue::instance()->posted().isEmpty());
}

void AttachmentsTest::deletionFailureKeepsTheList()
{
    fx.server.reply(QStringLiteral("GET"), attachments, 200,
        json::parse(R"([{"id":5,"url":"https://x.example/5.jpg"},{"id":6,"url":"https://x.example/6.jpg"}])"));
    fx.server.reply(QStringLiteral("DELETE"), attachments + QStringLiteral("/6"),
        Reply::json(403, json::object {{"message", "İcazə yoxdur"}}));
    AttachmentsFieldState field;
    field.setEntityType(QStringLiteral("customer"));
    field.setEntityId(QVariant(3));
    field.start();
    QTRY_COMPARE(field.count(), 2);
    // Position 1 is the file with id 6, the one whose deletion the server refuses.
    await(field.removeRemote(1));
    QCOMPARE(redToasts(), QStringList {"Exception: İcazə yoxdur"});
    // The entry leaves the list only after the server has agreed, so both are still shown.
    QCOMPARE(field.count(), 2);
    // The field has to be released after a failure as well, or no further action would be
    // possible.
    QVERIFY(!field.busy());
}

void AttachmentsTest::busyFieldIgnoresFurtherActions()
{
    fx.server.reply(
        QStringLiteral("GET"), attachments, 200, json::parse(R"([{"id":5,"url":"https://x.example/5.jpg"}])"));
    // The answer comes 300 ms late, which keeps the field busy while the other actions are tried.
    fx.server.reply(QStringLiteral("POST"), attachments, Reply::json(201, json::object {}).after(300));
    AttachmentsFieldState field;
    field.setEntityType(QStringLiteral("customer"));
    field.setEntityId(QVariant(3));
    field.start();
    QTRY_COMPARE(field.count(), 1);
    int dialogs = 0;
    FileDialogs::setForTesting([&](const FileDialogs::Request &) -> std::optional<QStringList> {
        ++dialogs;
        return QStringList {file("slow.jpg", 10)};
    });
    // pick() returns while its work goes on, which leaves the test free to act during the upload;
    // awaiting pickTask() here would last until the upload had ended.
    field.pick();
    QTRY_VERIFY(field.busy());
    QCOMPARE(dialogs, 1);
    await(field.pickTask());      // a second add while uploading
    await(field.removeRemote(0)); // and a remove
    // Still 1: the second add was turned away before it came to a dialog.
    QCOMPARE(dialogs, 1);
    QVERIFY(fx.server.requests(QStringLiteral("DELETE"), attachments + QStringLiteral("/5")).isEmpty());
    // The upload has to end before the requests are counted; it also uses the field, which goes
    // away with this function.
    QTRY_VERIFY(!field.busy());
    QCOMPARE(fx.server.requests(QStringLiteral("POST"), attachments).size(), 1);
}

void AttachmentsTest::collectingModeAndItsOwnList()
{
    // A text id (a record created offline) is no entity id: the field collects.
    AttachmentsFieldState field;
    field.setEntityType(QStringLiteral("customer"));
    field.setEntityId(QVariant(QStringLiteral("tmp1_1700000000000000")));
    // Having an id is not enough to be bound: one that is text leaves the field collecting, and
    // the picks below send nothing.
    QVERIFY(!field.bound());
    field.start();
    chosen = {file("x.jpg", 3), file("y.jpg", 3), file("z.jpg", 3)};
    await(field.pickTask());
    QCOMPARE(field.count(), 3);
    field.remove(1); // exactly the tapped position, nothing asked
    QCOMPARE(field.pendingList()->pending()[0].fileName, QStringLiteral("x.jpg"));
    QCOMPARE(field.pendingList()->pending()[1].fileName, QStringLiteral("z.jpg"));
    // A collected image has no address on the server yet, so its source points to an image
    // provider inside the program.
    QVERIFY(field.items()[1].source.startsWith(
        QLatin1String("image://varnel-picked/")));
    QVERIFY(fx.server.requests().isEmpty());

    // A controller given later is what the field shows; its own list stays aside.
    AttachmentsController shared;
    field.setController(&shared);
    // The field's own list still has x.jpg and z.jpg, so 0 shows that the count now comes from the
    // shared controller.
    QCOMPARE(field.count(), 0);
}

void AttachmentsTest::flushUploadsAndEmpties()
{
    Store store;
    store.install(fx.server, fx.server.origin());
    AttachmentsController c;
    c.append(image("a.jpg", "AAA"));
    c.append(image("b.jpg", "BBB"));
    // No field takes part: the controller learns the entity's type and id only here, which lets
    // images be collected before there is an entity to attach them to.
    await(c.flush(QStringLiteral("pledge"), 41));
    QCOMPARE(uploadedNames(fx.server), (QStringList {"a.jpg", "b.jpg"}));
    const auto ups = fx.server.requests(QStringLiteral("POST"), attachments);
    // The second upload is the one checked, to see that type and id go with each image and not
    // just with the first.
    QCOMPARE(multipartValue(ups[1], "type"), QStringLiteral("pledge"));
    QCOMPARE(multipartValue(ups[1], "id"), QStringLiteral("41"));
    QVERIFY(ups[1].body.contains("BBB"));
    // Uploaded images leave the list, which is what makes the second flush() below send nothing.
    QVERIFY(c.isEmpty());
    // Nothing left: nothing sent.
    await(c.flush(QStringLiteral("pledge"), 41));
    // The same two as after the first call.
    QCOMPARE(fx.server.requests(QStringLiteral("POST"), attachments).size(), 2);
}

void AttachmentsTest::flushRetrySendsOnlyWhatIsLeft()
{
    Store store;
    store.install(fx.server, fx.server.origin());
    AttachmentsController c;
    c.append(image("one.jpg"));
    // The beginning of the name makes the Store refuse this one, with an image on either side of
    // it.
    c.append(image("fail-two.jpg"));
    c.append(image("three.jpg"));
    QString failure;
    try {
        // flush() lets the server's refusal out as an exception. Were nothing thrown, `failure`
        // would stay empty and the comparison below would fail.
        await(c.flush(QStringLiteral("contract"), 9));
    } catch (const std::exception &e) {
        failure = errorText(e);
    }
    QCOMPARE(failure, QStringLiteral("Exception: Fayl qəbul edilmədi"));
    // one.jpg is gone although the call as a whole failed: each image leaves the list once it is
    // uploaded, so a retry does not store it twice.
    QCOMPARE(c.count(), 2); // the uploaded one left the list, the others wait
    QCOMPARE(c.pending()[0].fileName, QStringLiteral("fail-two.jpg"));

    // The user takes the refused image out and the form tries again.
    c.removeAt(0);
    // Cleared so that the names below come from the second attempt alone.
    fx.server.clearRequests();
    await(c.flush(QStringLiteral("contract"), 9));
    QCOMPARE(uploadedNames(fx.server), QStringList {"three.jpg"});
    QVERIFY(c.isEmpty());
    // one.jpg from the first attempt and three.jpg from the second.
    QCOMPARE(store.files.size(), size_t(2));
}

// https is allowed for any host in these rows, plain http just for this machine; other schemes and
// an empty address are refused.
void AttachmentsTest::imageAddresses_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("https") << "https://cdn.varnel.az/a/1.jpg" << true;
    QTest::newRow("http loopback") << "http://127.0.0.1:8080/files/1" << true;
    QTest::newRow("http localhost") << "http://localhost/files/1" << true;
    QTest::newRow("http elsewhere") << "http://cdn.varnel.az/a/1.jpg" << false;
    QTest::newRow("local file") << "file:///etc/passwd" << false;
    QTest::newRow("other scheme") << "ftp://cdn.varnel.az/1.jpg" << false;
    QTest::newRow("empty") << "" << false;
}

void AttachmentsTest::imageAddresses()
{
    QFETCH(QString, url);
    // The check is static and works on the text alone, so no field is made.
    QTEST(AttachmentsFieldState::imageAddressAllowed(url), "allowed");
}

VARNEL_TEST_MAIN(AttachmentsTest)
#include "tst_attachments.moc"
