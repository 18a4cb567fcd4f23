/*
 * Builds the messages for connection failures and turns exceptions into text.
 * isConnectionFailureText() recognises those messages by their wording alone, so a changed text
 * must still match there.
 */
#include "errors.h"

#include <QNetworkReply>
#include <QRegularExpression>

// Relies on m_message being declared before m_utf8, since members are initialised in order of
// declaration.
AppError::AppError(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) { }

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
    return QStringLiteral("Server %1 saniyə ərzində cavab vermədi").arg(double(limit.count()) / 1000.0);
}

QString tooSlowMessage() { return QStringLiteral("Server cavab vermir: bağlantı çox yavaşdır"); }

QString answerCutShortMessage() { return QStringLiteral("Serverin cavabı yarımçıq gəldi"); }

bool isConnectionFailureText(QString text)
{
    // Repeats until a pass removes nothing, so stacked prefixes go in either order: "Exception:
    // Xəta: X" loses the first in one pass and the second in the next.
    for (bool stripped = true; stripped;) {
        stripped = false;
        for (const QString &p : {QStringLiteral("Xəta: "), QStringLiteral("Exception: ")}) {
            if (text.startsWith(p)) {
                text.remove(0, p.size());
                stripped = true;
            }
        }
    }
    // UnknownNetworkError takes the default branch, so these two calls cover both texts of
    // networkFailureMessage().
    if (text == networkFailureMessage(QNetworkReply::HostNotFoundError)
        || text == networkFailureMessage(QNetworkReply::UnknownNetworkError) || text == tooSlowMessage()
        || text == answerCutShortMessage())
        return true;
    // The fraction is optional because 15000 ms is written as 15 and 1500 ms as 1.5.
    static const QRegularExpression timedOut(QStringLiteral("^Server [0-9]+(\\.[0-9]+)? saniyə ərzində cavab vermədi$"));
    return timedOut.match(text).hasMatch();
}

QString errorText(const std::exception &e)
{
    if (auto *app = dynamic_cast<const AppError *>(&e))
        return app->text();
    return QStringLiteral("Exception: ") + QString::fromUtf8(e.what());
}

QString currentErrorText()
{
    try {
        // Rethrows the exception being handled, so call this only inside a catch block; elsewhere
        // the program terminates.
        throw;
    } catch (const std::exception &e) {
        return errorText(e);
    } catch (...) {
        return QStringLiteral("Exception: unknown error");
    }
}
