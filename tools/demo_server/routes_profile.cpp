// The demo pawnshop's own-profile change and the update server's manifest:
// PUT /profile changes the signed-in staff member's name, e-mail, phone and
// (with the current one) password and answers the new session user;
// GET /downloads/version.json announces the version under `update_manifest`
// in the demo data, its installer link on this same server.
#include "demo_server.h"

// The profile goes through route(), whose handler receives the signed-in staff member; the two
// download addresses are registered on m_http directly, and their handlers get no staff member.
void DemoServer::installProfileRoutes()
{
    route(QStringLiteral("PUT"), QStringLiteral("/profile"), [this](const RecordedRequest &req, json::object &staff) {
        const json::value body = req.json();
        const QString name = Json::text(body, "name").trimmed();
        const QString email = Json::text(body, "email").trimmed();
        // Every check comes before the first write to staff, so a refused request leaves the
        // profile as it was.
        if (name.isEmpty())
            return validation(QStringLiteral("name"), QStringLiteral("Ad tələb olunur."));
        if (email.isEmpty() || !email.contains(QLatin1Char('@')))
            return validation(QStringLiteral("email"), QStringLiteral("E-poçt ünvanı düzgün deyil."));
        // The staff member's own record is skipped by id, so an unchanged e-mail passes. Addresses
        // that differ only in letter case count as the same.
        for (const auto &s : collection("staff"))
            if (Json::integer(s, "id") != Json::integer(staff, "id")
                && Json::text(s, "email").compare(email, Qt::CaseInsensitive) == 0)
                return validation(QStringLiteral("email"), QStringLiteral("Bu e-poçt artıq istifadə olunur."));
        // Without a password in the body the old one stays, and current_password isn't looked at.
        const json::value *password = Json::get(body, "password");
        if (password) {
            if (Json::text(body, "current_password") != Json::text(staff, "password"))
                return validation(QStringLiteral("current_password"), QStringLiteral("Cari şifrə yanlışdır."));
            // Length is checked on the text as sent; unlike the name and e-mail, it isn't trimmed.
            if (Json::text(body, "password").size() < 6)
                return validation(QStringLiteral("password"), QStringLiteral("Şifrə ən azı 6 simvol olmalıdır."));
        }
        // staff is a reference, so these writes go to the caller's record. The phone is written on
        // every request, while the password is written only when one was sent.
        staff["name"] = name.toStdString();
        staff["email"] = email.toStdString();
        staff["phone"] = Json::text(body, "phone").trimmed().toStdString();
        if (password)
            staff["password"] = Json::text(body, "password").toStdString();
        json::object o;
        o["message"] = "Profil yeniləndi.";
        // Built after the writes, so the reply carries the new values.
        o["user"] = sessionUser(staff);
        return Reply::json(200, o);
    });

    m_http.handle(QStringLiteral("GET"), QStringLiteral("/downloads/version.json"), [this](const RecordedRequest &req) {
        const json::value *manifest = m_data.if_contains("update_manifest");
        // With no manifest object in the demo data the answer is an empty 204, meaning no version
        // is announced.
        if (!manifest || !manifest->is_object())
            return Reply::empty(204);
        // A copy, so the url set below doesn't end up in the demo data.
        json::object o = manifest->as_object();
        // Built from the Host header, so the link leads to the same host and port the client used
        // for this request.
        o["url"] = (QStringLiteral("http://") + QString::fromLatin1(req.header("Host"))
            + QStringLiteral("/downloads/VarnelRorozuvSetup.exe"))
                       .toStdString();
        return Reply::json(200, o);
    });

    // Keeps the manifest's link from ending in a 404: it answers 200 with a line of text in place
    // of an installer.
    m_http.handle(
        QStringLiteral("GET"), QStringLiteral("/downloads/VarnelRorozuvSetup.exe"), [](const RecordedRequest &) {
            return Reply::raw(
                200, QByteArray("Bu demo serverdir: burada quraşdırma faylı yoxdur.\n"), "text/plain; charset=utf-8");
        });
}
