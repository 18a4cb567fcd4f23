/*
 * Builds the texts that failures are shown with and recognises some of them again. DbError maps
 * SQLite codes to words, the message functions word the connection failures, and errorText() gives
 * an exception its text form. isConnectionFailureText() compares against those same messages, so a
 * change of wording must keep the two sides matching.
 */
#include "errors.h"

#include <QNetworkReply>
#include <QRegularExpression>

// The bytes are made from m_message, since the parameter has been moved from; what() points into
// them, so they must live as long as the exception.
AppError::AppError(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) { }

// SQLite's primary result codes, as its header numbers them (the request
// layer does not include SQLite).
namespace SqliteCode {
constexpr int perm = 3, busy = 5, locked = 6, nomem = 7, readonly = 8, ioerr = 10, corrupt = 11, full = 13,
              cantopen = 14, notadb = 26;
}

QString DbError::words() const
{
    // The low byte is the primary code: an extended code such as 266 (256 + 10) is handled as 10,
    // ioerr.
    switch (m_code & 0xff) {
    case SqliteCode::full:
        return QStringLiteral("diskdə yer yoxdur");
    case SqliteCode::readonly:
        return QStringLiteral("verilənlər bazasının faylına yazmaq olmur (yalnız oxunur)");
    case SqliteCode::perm:
        return QStringLiteral("verilənlər bazasının faylına giriş icazəsi yoxdur");
    case SqliteCode::cantopen:
        return QStringLiteral("verilənlər bazasının faylı açılmadı");
    case SqliteCode::ioerr:
        return QStringLiteral("diskə yazmaq və ya diskdən oxumaq mümkün olmadı");
    case SqliteCode::corrupt:
    case SqliteCode::notadb:
        return QStringLiteral("verilənlər bazasının faylı zədələnib");
    case SqliteCode::busy:
    case SqliteCode::locked:
        return QStringLiteral("verilənlər bazası başqa proqramın əlindədir");
    case SqliteCode::nomem:
        return QStringLiteral("yaddaş çatmadı");
    default:
        return QStringLiteral("lokal verilənlər bazasının xətası (%1)").arg(message());
    }
}

bool DbError::damaged() const
{
    const int c = m_code & 0xff;
    return c == SqliteCode::corrupt || c == SqliteCode::notadb;
}

QString networkFailureMessage(int networkError)
{
    switch (networkError) {
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::ProxyNotFoundError:
        return QStringLiteral("Server tapılmadı");
    default:
        return QStringLiteral("Serverə qoşulmaq mümkün olmadı");
    }
}

QString timedOutMessage(std::chrono::milliseconds limit)
{
    // 15000 ms gives "15" and 2500 ms gives "2.5"; the division is in floating point to keep the
    // fraction.
    return QStringLiteral("Server %1 saniyə ərzində cavab vermədi").arg(double(limit.count()) / 1000.0);
}

QString tooSlowMessage() { return QStringLiteral("Server cavab vermir: bağlantı çox yavaşdır"); }

QString answerCutShortMessage() { return QStringLiteral("Serverin cavabı yarımçıq gəldi"); }

bool isConnectionFailureText(QString text)
{
    // Prefixes are stripped in any order and number until a pass removes none: "Xəta: Exception:
    // Server tapılmadı" loses both in the first pass, and the second ends the loop.
    for (bool stripped = true; stripped;) {
        stripped = false;
        for (const QString &p : {QStringLiteral("Xəta: "), QStringLiteral("Exception: ")}) {
            if (text.startsWith(p)) {
                text.remove(0, p.size());
                stripped = true;
            }
        }
    }
    // UnknownNetworkError stands for every code that takes the default branch of
    // networkFailureMessage().
    if (text == networkFailureMessage(QNetworkReply::HostNotFoundError)
        || text == networkFailureMessage(QNetworkReply::UnknownNetworkError) || text == tooSlowMessage()
        || text == answerCutShortMessage())
        return true;
    // The number varies, so this message is matched by pattern; it accepts both forms
    // timedOutMessage() gives, such as "15" and "2.5".
    static const QRegularExpression timedOut(QStringLiteral("^Server [0-9]+(\\.[0-9]+)? saniyə ərzində cavab vermədi$"));
    return timedOut.match(text).hasMatch();
}

QString errorText(const std::exception &e)
{
    // text() is virtual, so a LocalError comes out without the "Exception: " prefix.
    if (auto *app = dynamic_cast<const AppError *>(&e))
        return app->text();
    return QStringLiteral("Exception: ") + QString::fromUtf8(e.what());
}

QString currentErrorText()
{
    try {
        // Rethrows the exception being handled to learn its type; with none in flight this would
        // terminate the program, so call it only from a catch block.
        throw;
    } catch (const std::exception &e) {
        return errorText(e);
    } catch (...) {
        return QStringLiteral("Exception: unknown error");
    }
}
