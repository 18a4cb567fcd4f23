/*
 * Serves an in-memory model over HTTP: a JSON document is loaded once into m_data, and the
 * handlers read and change it there. Construction fills the model and registers handlers before
 * start() opens the port. Login issues a bearer token, and handlers registered through route() run
 * only after staffFor() has turned that token into an active staff record and outOfReach() has let
 * the path through. Requests other than GET also move m_revision and are offered to the audit log.
 * Uploaded files live apart from the JSON, in m_files, under ids from a running counter.
 */
#include "demo_server.h"

#include <QCryptographicHash>
#include <QFile>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

DemoServer::DemoServer(QObject *parent) : QObject(parent)
{
    // The data must be in place before seedContracts() and the later steps that work on it. If the
    // resource cannot be opened, m_data stays as it was and collection() creates empty arrays on
    // demand. When it does open, as_object() needs an object at the top level.
    QFile f(QStringLiteral(":/demo/demo_data.json"));
    if (f.open(QIODevice::ReadOnly))
        m_data = Json::parse(f.readAll()).as_object();
    seedContracts();
    installSessionRoutes();
    installBranchRoutes();
    installAttachmentRoutes();
    installContractRoutes();
    installDocumentRoutes();
    installCreateRoutes();
    installCashRoutes();
    installPaymentRoutes();
    installCustomerRoutes();
    installAppraiserRoutes();
    installLifecycleRoutes();
    installReminderRoutes();
    installSettingsRoutes();
    installStaffRoutes();
    installDepositRoutes();
    installReportRoutes();
    installDashboardRoutes();
    installContractEditRoutes();
    installMoreReportRoutes();
    installProfileRoutes();
    installAdminBranchRoutes();
    openDrawers();
    seedDesk();
}

bool DemoServer::start(quint16 port) { return m_http.start(port); }

// Hands out a named array of the model by reference, so edits by the caller change the model
// itself. The index operator adds a missing name as null, and the check below turns that, or any
// other non-array value, into an empty array.
json::array &DemoServer::collection(std::string_view name)
{
    json::value &v = m_data[name];
    if (!v.is_array())
        v = json::array();
    return v.as_array();
}

// Scans linearly and returns the first entry with this id, or nullptr. The pointer reaches into
// the array, so do not keep it across anything that adds to or removes from the same collection.
json::object *DemoServer::find(std::string_view name, qint64 id)
{
    for (auto &e : collection(name))
        if (e.is_object() && Json::integer(e, "id") == id)
            return &e.as_object();
    return nullptr;
}

// One above the highest id in use: ids 3 and 7 give 8, an empty collection gives 1. Entries
// without an integer id count as 0. Nothing is reserved, so two calls without an insert between
// them return the same number.
qint64 DemoServer::nextId(std::string_view name)
{
    qint64 top = 0;
    for (const auto &e : collection(name))
        top = std::max(top, Json::integer(e, "id").value_or(0));
    return top + 1;
}

Reply DemoServer::ok(const json::value &data, const json::object &beside)
{
    json::object o;
    o["data"] = data;
    // Extra keys land next to "data" at the top level, as the branch list does with "total". They
    // are written last, so a key named "data" here would replace the payload.
    for (const auto &kv : beside)
        o[kv.key()] = kv.value();
    return Reply::json(200, o);
}

Reply DemoServer::message(int status, const QString &text)
{
    json::object o;
    o["message"] = text.toStdString();
    return Reply::json(status, o);
}

// A 422 carries the text twice: once as the general message and once under errors, keyed by the
// field name, where the value is a list holding that single text.
Reply DemoServer::validation(const QString &field, const QString &text)
{
    json::object o;
    o["message"] = text.toStdString();
    json::object errors;
    errors[field.toStdString()] = json::array {json::string(text.toStdString())};
    o["errors"] = errors;
    return Reply::json(422, o);
}

// The token is "<id>|<48 hex digits>", the digits coming from 24 random bytes. With a session key
// set, a third part follows: 64 hex digits of HMAC-SHA256 over the first two parts, separator
// included. staffFor() rebuilds exactly that text, so the format must change in both places
// together.
QString DemoServer::issueToken(qint64 staffId)
{
    QByteArray raw(24, Qt::Uninitialized);
    QRandomGenerator::system()->generate(raw.begin(), raw.end());
    QString token = QString::number(staffId) + QLatin1Char('|') + QString::fromLatin1(raw.toHex());
    if (!m_sessionKey.isEmpty())
        token += QLatin1Char('|') + QString::fromLatin1(tokenSignature(token.toLatin1()).toHex());
    // The map is keyed by the whole token, signature included, which is the form the client sends
    // back.
    m_tokens.insert(token, staffId);
    return token;
}

QByteArray DemoServer::tokenSignature(const QByteArray &body) const
{
    return QMessageAuthenticationCode::hash(body, m_sessionKey, QCryptographicHash::Sha256);
}

// Returns the 32-byte key kept at this path, creating it on first use. An empty array signals
// failure. An existing file that cannot be read or has another length is left untouched rather
// than replaced, since a new key would invalidate tokens signed with the old one.
QByteArray DemoServer::sessionKeyFile(const QString &path)
{
    QFile f(path);
    if (f.exists()) {
        if (!f.open(QIODevice::ReadOnly) || f.size() != 32)
            return {};
        return f.readAll();
    }
    QByteArray key(32, Qt::Uninitialized);
    QRandomGenerator::system()->generate(key.begin(), key.end());
    // The order of this chain matters: the file is created, then narrowed to its owner, and only
    // then receives the key. The first failing step ends the chain, and the key is not returned.
    if (!f.open(QIODevice::WriteOnly)
        || !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) || f.write(key) != key.size())
        return {};
    return key;
}

// Both steps are needed. Dropping the token from m_tokens alone would let staffFor() accept a
// signed one again through its signature, and m_revoked is consulted there only for tokens missing
// from the map.
void DemoServer::revokeToken(const QByteArray &authorization)
{
    if (authorization.startsWith("Bearer ")) {
        const QString token = QString::fromLatin1(authorization.mid(7));
        m_tokens.remove(token);
        m_revoked.insert(token);
    }
}

// Resolves the Authorization header to a staff record in the model, or nullptr when the request is
// to be refused. Known tokens are found in the map; with a session key set, others may still prove
// themselves by their signature.
json::object *DemoServer::staffFor(const RecordedRequest &req)
{
    const QByteArray auth = req.header("Authorization");
    if (!auth.startsWith("Bearer "))
        return nullptr;
    const QString token = QString::fromLatin1(auth.mid(7));
    std::optional<qint64> id;
    if (const auto it = m_tokens.constFind(token); it != m_tokens.constEnd())
        id = it.value();
    else if (!m_sessionKey.isEmpty() && !m_revoked.contains(token)) {
        // A token this key signed before a restart: "<id>|<nonce>|<signature>".
        const QStringList parts = token.split(QLatin1Char('|'));
        // toLongLong() sets this only when the token has three parts and the first is a number. An
        // unsigned two-part token therefore leaves it false and is refused below.
        bool ok = false;
        const qint64 staffId = parts.size() == 3 ? parts[0].toLongLong(&ok) : 0;
        const QByteArray given = QByteArray::fromHex(parts.value(2).toLatin1());
        const QByteArray wanted = tokenSignature((parts.value(0) + QLatin1Char('|') + parts.value(1)).toLatin1());
        // Equal lengths are required first, because the loop indexes both arrays up to the size of
        // wanted.
        if (ok && given.size() == wanted.size()) {
            // Differences are gathered with OR over the full length instead of stopping at the
            // first mismatch, so the time taken does not show how many leading bytes matched. The
            // result is 0 only if every byte is equal.
            unsigned char diff = 0;
            for (qsizetype i = 0; i < wanted.size(); ++i)
                diff |= static_cast<unsigned char>(given[i] ^ wanted[i]);
            if (diff == 0) {
                // Remembering the token lets later requests take the map lookup and skip the
                // signature check.
                m_tokens.insert(token, staffId);
                id = staffId;
            }
        }
    }
    if (!id)
        return nullptr;
    // The record is looked up anew for each request, so removing or deactivating someone takes
    // effect on their next call even though their token is still in the map.
    json::object *staff = find("staff", *id);
    if (!staff || !Json::isTrue(*staff, "is_active"))
        return nullptr;
    return staff;
}

// Wraps a handler with the steps shared by session routes: 401 without a valid token, settling,
// the reach check, then the call. Patterns are given without the "/api/v1" prefix, which is added
// here.
void DemoServer::route(const QString &method, const QString &pattern, Authed handler)
{
    m_http.handle(method, QStringLiteral("/api/v1") + pattern, [this, handler](const RecordedRequest &req) {
        json::object *staff = staffFor(req);
        if (!staff)
            return message(401, QStringLiteral("Unauthenticated."));
        // Late fees grow with the calendar: every answer reads the model as of today.
        settleAll();
        if (std::optional<Reply> refused = outOfReach(req, *staff))
            return *refused;
        // Reads end here: they leave m_revision alone and write no audit entry from this wrapper.
        if (req.method == QLatin1String("GET"))
            return handler(req, *staff);
        // Every change the server accepts goes into the audit log.
        const json::object actor = *staff;
        // Taken before the handler runs, because afterwards the old values are gone. The actor
        // above is a copy for the same reason: the handler receives the live staff record and may
        // change it.
        const std::optional<json::object> before = recordBefore(req);
        m_audited = false;
        // The counter moves once before the handler and once after it, so a revision number noted
        // during the handler no longer matches when settleAll() runs again below.
        ++m_revision;
        const Reply answer = handler(req, *staff);
        ++m_revision;
        settleAll();
        // The general entry is written only for a 2xx answer of kind Answer, and only if m_audited
        // is still false, which leaves room for handlers that do their own logging.
        if (!m_audited && answer.kind == Reply::Kind::Answer && answer.status >= 200 && answer.status <= 299)
            recordChange(req, actor, before, answer);
        return answer;
    });
}

// Returns a refusal when the path names a contract or customer whose branch this staff member does
// not reach, and nothing when the request may go on. Sub-paths of the record are covered too,
// since only the first five pieces are looked at.
std::optional<Reply> DemoServer::outOfReach(const RecordedRequest &req, const json::object &staff)
{
    // /api/v1/<contracts|customers>/<id>[/...]
    const QStringList parts = req.path.split(QLatin1Char('/'));
    // The leading slash yields an empty first piece: "/api/v1/contracts/12" splits into "", "api",
    // "v1", "contracts", "12", so the collection is at index 3 and the id at index 4. List paths
    // have only four pieces and pass.
    if (parts.size() < 5)
        return std::nullopt;
    const bool contract = parts[3] == QLatin1String("contracts");
    if (!contract && parts[3] != QLatin1String("customers"))
        return std::nullopt;
    bool isId = false;
    const qint64 id = parts[4].toLongLong(&isId);
    const json::object *record = isId ? find(contract ? "contracts" : "customers", id) : nullptr;
    // An unknown id or a non-numeric piece passes through, leaving the answer to the handler. A
    // record without a branch is tested as branch 0.
    if (!record || reaches(staff, Json::integer(*record, "branch_id").value_or(0)))
        return std::nullopt;
    // The refusal is a 404 worded as not found, so it does not reveal that the record exists in
    // another branch.
    return message(404, contract ? QStringLiteral("Müqavilə tapılmadı.") : QStringLiteral("Müştəri tapılmadı."));
}

// Builds the user object shared by login and /me. The fields read with at() must exist in the
// staff record, as at() throws on a missing key; the password is not copied.
json::object DemoServer::sessionUser(const json::object &staff)
{
    const QString roleKey = Json::text(staff, "role");
    json::object role;
    // If no role has this key, role stays empty and the permissions field is left out of the
    // result. With duplicate keys the last match wins.
    for (const auto &r : collection("roles"))
        if (Json::text(r, "key") == roleKey)
            role = r.as_object();

    json::object user;
    user["id"] = staff.at("id");
    user["name"] = staff.at("name");
    user["email"] = staff.at("email");
    user["phone"] = staff.at("phone");
    user["role"] = staff.at("role");
    json::object branch;
    const qint64 branchId = Json::integer(staff, "branch_id").value_or(0);
    branch["id"] = branchId;
    if (json::object *b = find("branches", branchId))
        branch["name"] = b->at("name");
    user["branch"] = branch;
    json::object abilities;
    abilities["is_owner"] = roleKey == QLatin1String("owner");
    abilities["all_branches"] = Json::isTrue(role, "all_branches");
    user["abilities"] = abilities;
    if (const json::value *p = role.if_contains("permissions"))
        user["permissions"] = *p;
    return user;
}

void DemoServer::installSessionRoutes()
{
    // Registered directly on m_http, since a caller logging in has no token yet and route() would
    // answer 401.
    m_http.handle(QStringLiteral("POST"), QStringLiteral("/api/v1/login"), [this](const RecordedRequest &req) {
        const json::value body = req.json();
        const QString email = Json::text(body, "email").trimmed();
        const QString password = Json::text(body, "password");
        if (email.isEmpty())
            return validation(QStringLiteral("email"), QStringLiteral("E-poçt ünvanı tələb olunur."));
        if (password.isEmpty())
            return validation(QStringLiteral("password"), QStringLiteral("Şifrə tələb olunur."));
        for (auto &s : collection("staff")) {
            if (Json::text(s, "email").compare(email, Qt::CaseInsensitive) != 0)
                continue;
            // Leaving the loop leads to the same 401 as an unknown address, so the answer does not
            // tell which of the two was wrong. The deactivated notice comes after this check and
            // is seen only with the right password.
            if (Json::text(s, "password") != password)
                break;
            if (!Json::isTrue(s, "is_active"))
                return message(403, QStringLiteral("Hesabınız deaktiv edilib. Rəhbərliklə əlaqə saxlayın."));
            json::object o;
            o["token"] = issueToken(*Json::integer(s, "id")).toStdString();
            o["user"] = sessionUser(s.as_object());
            return Reply::json(200, o);
        }
        return message(401, QStringLiteral("E-poçt və ya şifrə yanlışdır."));
    });

    route(QStringLiteral("GET"), QStringLiteral("/me"),
        [this](const RecordedRequest &, json::object &staff) { return ok(sessionUser(staff)); });

    route(QStringLiteral("POST"), QStringLiteral("/logout"), [this](const RecordedRequest &req, json::object &) {
        revokeToken(req.header("Authorization"));
        return message(200, QStringLiteral("Çıxış edildi."));
    });
}

void DemoServer::installBranchRoutes()
{
    route(QStringLiteral("GET"), QStringLiteral("/branches"), [this](const RecordedRequest &, json::object &) {
        json::array out;
        for (const auto &b : collection("branches")) {
            // A copy, so the counts added below go into the answer and not into the stored branch.
            json::object row = b.as_object();
            const qint64 id = Json::integer(b, "id").value_or(0);
            qint64 staffCount = 0, contractCount = 0;
            // Each comparison adds 0 or 1. A record without a branch_id yields an empty optional,
            // which equals no number and is not counted.
            for (const auto &s : collection("staff"))
                staffCount += Json::integer(s, "branch_id") == id;
            for (const auto &c : collection("contracts"))
                contractCount += Json::integer(c, "branch_id") == id;
            row["staff_count"] = staffCount;
            row["contracts_count"] = contractCount;
            out.push_back(row);
        }
        json::object beside;
        beside["total"] = out.size();
        return ok(out, beside);
    });
}

namespace {

struct Part
{
    QByteArray name;
    QByteArray fileName;
    QByteArray body;
};

// Reads a multipart/form-data body into its parts.
QList<Part> multipartParts(const RecordedRequest &req)
{
    QList<Part> parts;
    const QByteArray type = req.header("Content-Type");
    const qsizetype at = type.indexOf("boundary=");
    if (at < 0)
        return parts;
    QByteArray boundary = type.mid(at + 9);
    // A quoted boundary ends at its closing quote; the quotes are not part of the delimiter.
    if (boundary.startsWith('"'))
        boundary = boundary.mid(1, boundary.indexOf('"', 1) - 1);
    const QByteArray delimiter = "--" + boundary;
    qsizetype pos = req.body.indexOf(delimiter);
    while (pos >= 0) {
        const qsizetype start = pos + delimiter.size();
        // Two dashes straight after the delimiter mark the end of the body.
        if (req.body.mid(start, 2) == "--")
            break;
        const qsizetype next = req.body.indexOf(delimiter, start);
        // Without a following delimiter the part is incomplete and is dropped; parts already read
        // are kept.
        if (next < 0)
            break;
        // The chunk still holds the line break after this delimiter and the one before the next.
        // Just one is cut at each end, so line breaks belonging to the content survive. A field
        // sent as blank line, "12", line break, delimiter ends up with the body "12".
        QByteArray chunk = req.body.mid(start, next - start);
        if (chunk.startsWith("\r\n"))
            chunk.remove(0, 2);
        if (chunk.endsWith("\r\n"))
            chunk.chop(2);
        // The first blank line separates headers from content, and its four bytes are skipped. A
        // chunk without one is ignored.
        const qsizetype split = chunk.indexOf("\r\n\r\n");
        if (split >= 0) {
            const QByteArray head = chunk.left(split);
            Part part;
            part.body = chunk.mid(split + 4);
            for (const QByteArray &line : head.split('\n')) {
                if (!line.toLower().startsWith("content-disposition"))
                    continue;
                for (QByteArray item : line.split(';')) {
                    // Trimming also removes the carriage return left by splitting on the newline
                    // alone.
                    item = item.trimmed();
                    if (item.startsWith("name="))
                        part.name = item.mid(5).replace('"', "");
                    else if (item.startsWith("filename="))
                        part.fileName = item.mid(9).replace('"', "").trimmed();
                }
            }
            parts.append(part);
        }
        pos = next;
    }
    return parts;
}

} // namespace

void DemoServer::installAttachmentRoutes()
{
    // What the log says of a picture: whose it is and which record it belongs to.
    const auto ownerOf = [this](const StoredFile &f) {
        json::object data;
        QString whose;
        const auto customerName = [this](const json::object &c) -> json::value {
            if (const std::optional<qint64> id = Json::integer(c, "customer_id"))
                if (const json::object *cu = find("customers", *id))
                    return cu->at("full_name");
            return nullptr;
        };
        if (f.type == QLatin1String("customer")) {
            whose = QStringLiteral("Müştərinin şəkli");
            if (const json::object *cu = find("customers", f.owner))
                data["name"] = cu->at("full_name");
        } else if (f.type == QLatin1String("user")) {
            whose = QStringLiteral("İşçinin şəkli");
            if (const json::object *s = find("staff", f.owner))
                data["name"] = s->at("name");
        } else if (f.type == QLatin1String("contract")) {
            whose = QStringLiteral("Müqavilənin şəkli");
            if (const json::object *c = find("contracts", f.owner)) {
                data["number"] = c->at("number");
                data["customer"] = customerName(*c);
            }
        } else if (f.type == QLatin1String("pledge")) {
            whose = QStringLiteral("Girovun şəkli");
            // The owner of a pledge picture is a pledge id, and pledges are nested in contracts,
            // so all contracts are searched. The search does not stop at a match, so it relies on
            // pledge ids being unique across contracts.
            for (const auto &cv : collection("contracts")) {
                const json::value *pledges = Json::get(cv, "pledges");
                if (!pledges || !pledges->is_array())
                    continue;
                for (const auto &p : pledges->as_array()) {
                    if (Json::integer(p, "id") != f.owner)
                        continue;
                    QStringList what;
                    for (const char *key : {"type_label", "karat_label"})
                        if (const QString t = Json::text(p, key).trimmed(); !t.isEmpty())
                            what << t;
                    // With labels "A" and "B" and a file called x.jpg the description becomes
                    // "Girovun şəkli: A · B · x.jpg"; blank labels are skipped along with their
                    // separator.
                    if (!what.isEmpty())
                        whose += QStringLiteral(": ") + what.join(QStringLiteral(" · "));
                    data["number"] = cv.as_object().at("number");
                    data["customer"] = customerName(cv.as_object());
                }
            }
        } else {
            whose = QStringLiteral("Şəkil");
        }
        if (!f.name.trimmed().isEmpty())
            whose += QStringLiteral(" · ") + f.name.trimmed();
        data["description"] = whose.toStdString();
        return data;
    };

    route(QStringLiteral("GET"), QStringLiteral("/attachments"), [this](const RecordedRequest &req, json::object &) {
        const QString type = req.queryValue(QStringLiteral("type"));
        const qint64 owner = req.queryValue(QStringLiteral("id")).toLongLong();
        json::array out;
        QList<qint64> ids = m_files.keys();
        // Ids are handed out in rising order, so sorting lists the files in the order they were
        // uploaded.
        std::sort(ids.begin(), ids.end());
        for (qint64 id : ids) {
            const StoredFile &f = m_files[id];
            if (f.type == type && f.owner == owner)
                out.push_back(json::object {
                    {"id", id}, {"url", (m_http.origin() + QStringLiteral("/files/%1").arg(id)).toStdString()}});
        }
        return Reply::json(200, out);
    });

    route(QStringLiteral("POST"), QStringLiteral("/attachments"),
        [this, ownerOf](const RecordedRequest &req, json::object &staff) {
        QString type;
        qint64 owner = 0;
        QList<Part> files;
        for (const Part &p : multipartParts(req)) {
            if (p.name == "type")
                type = QString::fromUtf8(p.body);
            else if (p.name == "id")
                owner = p.body.toLongLong();
            else if (p.name == "files[]")
                files.append(p);
        }
        // One missing piece refuses the whole upload before anything is stored. An absent or
        // malformed id reads as 0 and is caught here as well.
        if (type.isEmpty() || owner <= 0 || files.isEmpty())
            return validation(QStringLiteral("files"), QStringLiteral("Fayl seçilməyib."));
        json::array created;
        for (const Part &p : files) {
            const qint64 id = m_nextFile++;
            m_files.insert(id, StoredFile {type, owner, p.body, QString::fromUtf8(p.fileName)});
            created.push_back(json::object {
                {"id", id}, {"url", (m_http.origin() + QStringLiteral("/files/%1").arg(id)).toStdString()}});
            // Each file gets its own entry, written after the insert because ownerOf() reads the
            // stored file.
            recordAudit(req, staff, QStringLiteral("create"), QStringLiteral("Attachment"), json::value(id),
                ownerOf(m_files[id]));
        }
        return Reply::json(201, json::object {{"data", created}});
    });

    route(QStringLiteral("DELETE"), QStringLiteral("/attachments/*"),
        [this, ownerOf](const RecordedRequest &req, json::object &staff) {
            const qint64 id = req.path.section(QLatin1Char('/'), -1).toLongLong();
            const auto file = m_files.constFind(id);
            if (file == m_files.constEnd())
                return message(404, QStringLiteral("Fayl tapılmadı."));
            // Logged before the removal: the description is built from the stored file, and the
            // iterator is no longer valid once remove() has run.
            recordAudit(
                req, staff, QStringLiteral("delete"), QStringLiteral("Attachment"), json::value(id), ownerOf(*file));
            m_files.remove(id);
            return message(200, QStringLiteral("Fayl silindi."));
        });

    // The files themselves are served without the session, as image addresses are.
    m_http.handle(QStringLiteral("GET"), QStringLiteral("/files/*"), [this](const RecordedRequest &req) {
        const qint64 id = req.path.section(QLatin1Char('/'), -1).toLongLong();
        const auto it = m_files.constFind(id);
        if (it == m_files.constEnd())
            return message(404, QStringLiteral("Fayl tapılmadı."));
        return Reply::raw(200, it->bytes, "image/jpeg");
    });

    route(
        QStringLiteral("POST"), QStringLiteral("/approvals"), [this](const RecordedRequest &req, json::object &staff) {
            const json::value body = req.json();
            const auto contractId = Json::integer(body, "contract_id");
            // The empty check comes first, so the id is dereferenced only when the body supplied
            // one.
            if (!contractId || !find("contracts", *contractId))
                return validation(QStringLiteral("contract_id"), QStringLiteral("Müqavilə tapılmadı."));
            json::array &approvals = collection("approvals");
            // The id follows from the array length: the first request gets 1, and with three
            // present the next gets 4. This stays unique only as long as entries are appended and
            // not removed.
            json::object row {{"id", qint64(approvals.size() + 1)}, {"contract_id", *contractId},
                {"note", Json::text(body, "note").toStdString()}, {"requested_by", staff.at("name")},
                {"status", "pending"}};
            approvals.push_back(row);
            json::object o {{"message", "Təsdiq sorğusu rəhbərliyə göndərildi."}, {"data", row}};
            return Reply::json(201, o);
        });
}
